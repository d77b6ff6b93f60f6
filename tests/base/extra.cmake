# The start-up tests run a small program built like the suite's programs.
add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_include_directories(startup_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(startup_probe PRIVATE zk_base)
if(TARGET base_tests)
  add_dependencies(base_tests startup_probe zknlsgen)
  target_compile_definitions(base_tests PRIVATE
    ZK_STARTUP_PROBE="$<TARGET_FILE:startup_probe>")
endif()

# A DOS program that the child-program tests run.
add_executable(child_probe ${CMAKE_CURRENT_LIST_DIR}/child_probe.cpp)
target_include_directories(child_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(child_probe PRIVATE zk_base)
if(TARGET base_tests)
  add_dependencies(base_tests child_probe)
  foreach(dep command_com)
    if(TARGET ${dep})
      add_dependencies(base_tests ${dep})
    endif()
  endforeach()
  target_compile_definitions(base_tests PRIVATE ZK_CHILD_PROBE="$<TARGET_FILE:child_probe>")
endif()
