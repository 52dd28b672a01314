# Helpers shared by every module's CMakeLists.

set(TORVANE_WARNINGS -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TORVANE_WARNINGS -Werror)
endif()

# Executables load our module archives whole, so that self-registering types (components and
# assets known only by name in content files) are never dropped by the linker. Modules link each
# other normally.
function(torvane_link_whole target)
  set(files)
  foreach(m IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE torvane_${m})
    list(APPEND files $<TARGET_FILE:torvane_${m}>)
  endforeach()
  if(files)
    target_link_options(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive)
  endif()
endfunction()

# torvane_module(NAME SOURCES_DIR [DEPS module...] [LIBS target...])
function(torvane_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  add_library(torvane_${name} STATIC ${srcs})
  target_include_directories(torvane_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(torvane_${name} PRIVATE ${TORVANE_WARNINGS})
  set(deps)
  foreach(m IN LISTS M_DEPS)
    list(APPEND deps torvane_${m})
  endforeach()
  target_link_libraries(torvane_${name} PUBLIC ${deps} ${M_LIBS})
endfunction()

# torvane_tests(NAME TEST_DIR [DEPS module...] [LIBS target...]): one GoogleTest binary per folder.
function(torvane_tests name dir)
  if(NOT TORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(test_${name} PRIVATE ${TORVANE_WARNINGS})
  torvane_link_whole(test_${name} ${T_DEPS})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
                       DISCOVERY_TIMEOUT 60)
endfunction()
