# The toolkit demonstration program ZKDEMO.EXE, in a folder of its own that also holds its
# message files, so that it starts like a suite program with that folder as home.
set(demo_dir ${CMAKE_BINARY_DIR}/tests/ui/demo)
file(MAKE_DIRECTORY ${demo_dir})
file(GLOB demo_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/demo/*.cpp)
add_executable(zkdemo ${demo_srcs})
target_include_directories(zkdemo PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zkdemo PRIVATE zk_ui)
set_target_properties(zkdemo PROPERTIES OUTPUT_NAME ZKDEMO.EXE SUFFIX ""
                      RUNTIME_OUTPUT_DIRECTORY ${demo_dir})

if(TARGET ui_tests)
  add_dependencies(ui_tests zkdemo)
  # The help review runs the file manager with the real help files.
  foreach(dep zkfrun zk_texts)
    if(TARGET ${dep})
      add_dependencies(ui_tests ${dep})
    endif()
  endforeach()
  target_compile_definitions(ui_tests PRIVATE ZK_DEMO_DIR="${demo_dir}")
endif()

if(NOT TARGET zknlsgen)
  return()
endif()

# The demo's own texts come from its fixture source; the common texts and help are the
# distribution's when it has them.
set(demo_texts ${demo_dir}/ZKTUK.NLS)
set(demo_copy_cmds)
set(demo_copy_deps)
set(demo_hlp_deps)
if(TARGET zk_texts)
  list(APPEND demo_texts ${demo_dir}/ZK_UK.NLS)
  list(APPEND demo_copy_cmds COMMAND ${CMAKE_COMMAND} -E copy ${ZK_DIST}/ZK_UK.NLS ${demo_dir}/ZK_UK.NLS)
  list(APPEND demo_copy_deps zk_texts)
endif()
foreach(hlp ZK_UK.HLP)
  if(EXISTS ${CMAKE_SOURCE_DIR}/texts/${hlp})
    list(APPEND demo_copy_cmds COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/texts/${hlp} ${demo_dir}/${hlp})
    list(APPEND demo_hlp_deps ${CMAKE_SOURCE_DIR}/texts/${hlp})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${demo_texts}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/fixtures/DEMO.TXT ${demo_dir}/DEMO.TXT
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/fixtures/ZKTUK.HLP ${demo_dir}/ZKTUK.HLP
  COMMAND ${CMAKE_COMMAND} -E env ZKDRIVES=C=${demo_dir} ZKCONSOLE=headless
          $<TARGET_FILE:zknlsgen> DEMO.TXT
  ${demo_copy_cmds}
  WORKING_DIRECTORY ${demo_dir}
  DEPENDS zknlsgen ${demo_copy_deps} ${CMAKE_CURRENT_LIST_DIR}/fixtures/DEMO.TXT
          ${CMAKE_CURRENT_LIST_DIR}/fixtures/ZKTUK.HLP
          ${demo_hlp_deps}
  COMMENT "Message files of the toolkit demo"
  VERBATIM)
add_custom_target(zkdemo_texts ALL DEPENDS ${demo_texts})
add_dependencies(zkdemo zkdemo_texts)
