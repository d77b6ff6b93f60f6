# Helpers shared by every folder's CMakeLists.txt.

# zk_library(NAME [DEPS lib...]): a static library zk_NAME made of every .cpp in the
# folder except main.cpp, with the repository root on the include path.
function(zk_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    add_library(zk_${name} INTERFACE)
    target_include_directories(zk_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(A_DEPS)
      target_link_libraries(zk_${name} INTERFACE ${A_DEPS})
    endif()
    return()
  endif()
  add_library(zk_${name} STATIC ${srcs})
  target_include_directories(zk_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(zk_${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# zk_program(TARGET DOSNAME [DEPS lib...]): the folder's main.cpp as a host executable
# named by its DOS name (ZKNLSGEN.EXE), staged in the distribution set.
# The run cycle starts a program at every trip: the C++ runtime is linked in rather than
# loaded and relocated at each start (about two thirds of an empty start's instructions).
# The sanitizers want the shared runtime.
function(zk_program target dosname)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    return()
  endif()
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${dosname} SUFFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${ZK_DIST})
  if(NOT ZK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
