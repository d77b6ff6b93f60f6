# The tests run the built stamp program from the distribution set, also under COMMAND.COM.
if(TARGET menulog_tests)
  add_dependencies(menulog_tests zkmlog)
  if(TARGET command_com)
    add_dependencies(menulog_tests command_com)
  endif()
endif()
