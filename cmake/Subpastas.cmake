# Adds every subfolder of the current folder that has a CMakeLists.txt, except those named.
function(aerolume_adicionar_subpastas)
  file(GLOB pastas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(pasta ${pastas})
    if(NOT pasta IN_LIST ARGN AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/CMakeLists.txt)
      add_subdirectory(${pasta})
    endif()
  endforeach()
endfunction()
