# The tests run the built stamp program from the distribution set.
if(TARGET menulog_tests)
  add_dependencies(menulog_tests zkmlog)
endif()
