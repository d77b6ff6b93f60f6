# The editor's tests run the built ZKERUN.EXE with the distribution set's texts.
if(TARGET editor_tests)
  foreach(dep zkerun zk_texts)
    if(TARGET ${dep})
      add_dependencies(editor_tests ${dep})
    endif()
  endforeach()
endif()
