# Every target of the project builds with these warnings, and builds clean. The test command
# turns them into errors; developers' own builds keep them warnings.
option(AEROLUME_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(AEROLUME_WERROR)
  add_compile_options(-Werror)
endif()

# GCC leaves a real number's conversion to an integer out of "undefined"; readings become
# whole numbers in the interface, so that check is asked for by name.
if(AEROLUME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Adds one GoogleTest executable and registers its cases with CTest. Test executables are
# named teste_<folder> or, where a folder has several, teste_<folder>_<subject>. Every case
# gets its own simulated Mac through the fixture in tests/apoio, so an executable also
# passes run whole; scripts/testes-inteiros.sh runs each so, from the list this keeps.
function(aerolume_teste nome)
  cmake_parse_arguments(T "" "" "FONTES;BIBLIOTECAS" ${ARGN})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME pasta)
  if(NOT nome MATCHES "^teste_${pasta}(_[a-z0-9_]+)?$")
    message(FATAL_ERROR "Test executable ${nome}: name it teste_${pasta} or teste_${pasta}_<subject>")
  endif()
  add_executable(${nome} ${T_FONTES})
  target_link_libraries(${nome} PRIVATE ${T_BIBLIOTECAS} aerolume_teste_apoio GTest::gtest_main)
  gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED fora_do_mac)
  set_property(GLOBAL APPEND PROPERTY AEROLUME_EXECUTAVEIS_DE_TESTE ${nome})
endfunction()
