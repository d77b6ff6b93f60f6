# The interpreter's tests run the built COMMAND.COM and a small DOS program of their own.
if(TARGET shell_tests)
  add_executable(shell_fakeprog ${CMAKE_CURRENT_SOURCE_DIR}/shell/fakeprog.cpp)
  target_include_directories(shell_fakeprog PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(shell_fakeprog PRIVATE zk_platform)
  add_dependencies(shell_tests shell_fakeprog command_com)
  if(TARGET zkmlog)  # the real log stamp, for the menu entry lines
    add_dependencies(shell_tests zkmlog)
  endif()
  target_compile_definitions(shell_tests PRIVATE
    ZK_SHELL_FAKEPROG="$<TARGET_FILE:shell_fakeprog>")
endif()
