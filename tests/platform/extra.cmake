# The key viewer fixture, and libvterm, which the renderer tests need (never skipped).
add_executable(keyview ${CMAKE_CURRENT_SOURCE_DIR}/keyview/main.cpp)
target_include_directories(keyview PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(keyview PRIVATE zk_base)
set_target_properties(keyview PROPERTIES OUTPUT_NAME KEYVIEW.EXE SUFFIX ""
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/keyview)

# A DOS program that moves the current directories, for the hand-back test.
add_executable(movedir ${CMAKE_CURRENT_SOURCE_DIR}/platform/movedir.cpp)
target_link_libraries(movedir PRIVATE zk_platform)

if(TARGET platform_tests)
  add_dependencies(platform_tests keyview movedir zkdospath)
  target_compile_definitions(platform_tests PRIVATE ZK_DOSPATH="$<TARGET_FILE:zkdospath>")
  target_compile_definitions(platform_tests PRIVATE ZK_MOVEDIR="$<TARGET_FILE:movedir>")
  target_compile_definitions(platform_tests PRIVATE ZK_KEYVIEW="$<TARGET_FILE:keyview>")
  # The file manager in a real terminal, with its message files.
  foreach(dep zkfrun zk_texts command_com)
    if(TARGET ${dep})
      add_dependencies(platform_tests ${dep})
    endif()
  endforeach()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
  target_link_libraries(platform_tests PRIVATE PkgConfig::VTERM)
endif()
