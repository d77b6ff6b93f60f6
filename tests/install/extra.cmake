# The installer's end-to-end tests run the built ZKINST with the distribution set's texts;
# the first-run test runs the launcher, so the menu shell, editor and COMMAND.COM come too.
if(TARGET install_tests)
  foreach(dep zkinst zk_texts zkmrun zkerun command_com)
    if(TARGET ${dep})
      add_dependencies(install_tests ${dep})
    endif()
  endforeach()
  target_compile_definitions(install_tests PRIVATE ZK_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
