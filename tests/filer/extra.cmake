# The launcher test runs ./zk filer on this build: COMMAND.COM, the batch writer and ZKFRUN.
if(TARGET filer_tests)
  foreach(dep zkfrun zkbatch command_com zk_texts)
    if(TARGET ${dep})
      add_dependencies(filer_tests ${dep})
    endif()
  endforeach()
  target_compile_definitions(filer_tests PRIVATE ZK_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
