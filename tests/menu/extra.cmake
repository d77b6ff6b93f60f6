# The menu tests run the built shell, COMMAND.COM, ZKMLOG, the file manager and the editor.
if(TARGET menu_tests)
  foreach(dep zkmrun command_com zkmlog zkfrun zkerun zk_texts zk_menu_end)
    if(TARGET ${dep})
      add_dependencies(menu_tests ${dep})
    endif()
  endforeach()
endif()
