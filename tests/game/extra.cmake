# The end-to-end tests run the built game with the distribution set's texts.
if(TARGET game_tests)
  foreach(dep zktrun zk_texts)
    if(TARGET ${dep})
      add_dependencies(game_tests ${dep})
    endif()
  endforeach()
endif()
