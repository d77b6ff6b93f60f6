# The menu tests run the built shell, COMMAND.COM and ZKMLOG with the compiled texts.
if(TARGET menu_tests)
  foreach(dep zkmrun command_com zkmlog zk_texts zk_menu_end)
    if(TARGET ${dep})
      add_dependencies(menu_tests ${dep})
    endif()
  endforeach()
endif()
