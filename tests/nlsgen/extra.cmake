# The tests run the built compiler from the distribution set.
if(TARGET nlsgen_tests)
  add_dependencies(nlsgen_tests zknlsgen)
endif()
