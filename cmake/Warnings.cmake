# Every target of the project builds with these warnings, and builds clean.
add_compile_options(-Wall -Wextra -Wpedantic)

if(AEROLUME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds one GoogleTest executable and registers its cases with CTest.
# Every test gets its own simulated Mac through the fixture helpers in tests/apoio.
function(aerolume_teste nome)
  cmake_parse_arguments(T "" "" "FONTES;BIBLIOTECAS" ${ARGN})
  add_executable(${nome} ${T_FONTES})
  target_link_libraries(${nome} PRIVATE ${T_BIBLIOTECAS} aerolume_teste_apoio GTest::gtest_main)
  gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED fora_do_mac)
endfunction()
