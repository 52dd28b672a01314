# Helpers shared by every module's CMakeLists.

set(TORVANE_WARNINGS -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TORVANE_WARNINGS -Werror)
  # g++ 12 reports a false overlap in libstdc++'s string concatenation when optimising
  # ("x" + std::to_string(n)); it is a compiler fault, not ours.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND TORVANE_WARNINGS -Wno-restrict)
  endif()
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
  if(NOT srcs)
    # A folder with no sources yet: a known name that links nothing.
    set_property(GLOBAL APPEND PROPERTY TORVANE_EMPTY_MODULES ${name})
    return()
  endif()
  add_library(torvane_${name} STATIC ${srcs})
  target_include_directories(torvane_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(torvane_${name} PRIVATE ${TORVANE_WARNINGS})
  target_link_libraries(torvane_${name} PUBLIC ${M_LIBS})
  # Module links are made once every module exists (see torvane_link_modules), so that a folder
  # may name a module defined after it.
  set_property(GLOBAL APPEND PROPERTY TORVANE_MODULES ${name})
  set_property(GLOBAL PROPERTY TORVANE_DEPS_${name} ${M_DEPS})
endfunction()

# A DEPS name that is no module stops the configure step: a typo would otherwise drop a link
# without a word and surface later as a missing symbol, or not at all.
function(torvane_check_dep owner dep)
  get_property(empty GLOBAL PROPERTY TORVANE_EMPTY_MODULES)
  if(NOT TARGET torvane_${dep} AND NOT dep IN_LIST empty)
    message(FATAL_ERROR "${owner}: DEPS names '${dep}', which is no module (torvane_module)")
  endif()
endfunction()

function(torvane_link_modules)
  get_property(mods GLOBAL PROPERTY TORVANE_MODULES)
  foreach(name IN LISTS mods)
    get_property(deps GLOBAL PROPERTY TORVANE_DEPS_${name})
    foreach(d IN LISTS deps)
      torvane_check_dep(torvane_${name} ${d})
      if(TARGET torvane_${d})
        target_link_libraries(torvane_${name} PUBLIC torvane_${d})
      endif()
    endforeach()
  endforeach()
  get_property(tests GLOBAL PROPERTY TORVANE_TESTS)
  foreach(t IN LISTS tests)
    get_property(deps GLOBAL PROPERTY TORVANE_TESTDEPS_${t})
    set(existing)
    foreach(d IN LISTS deps)
      torvane_check_dep(${t} ${d})
      if(TARGET torvane_${d})
        list(APPEND existing ${d})
      endif()
    endforeach()
    torvane_link_whole(${t} ${existing})
  endforeach()
endfunction()

# torvane_tests(NAME TEST_DIR [GL] [DEPS module...] [LIBS target...]): one GoogleTest binary per
# folder. GL: its tests make OpenGL contexts (themselves or in the game they run).
function(torvane_tests name dir)
  if(NOT TORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GL" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(test_${name} PRIVATE ${TORVANE_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY TORVANE_TESTS test_${name})
  set_property(GLOBAL PROPERTY TORVANE_TESTDEPS_test_${name} ${T_DEPS})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} torvane_testkit GTest::gtest
                                             GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(T_GL)
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/gl_suite.cpp)
  endif()
  # One variable per property: the discovered tests' properties are a flat list, so a list value
  # would keep only its first entry. A test that hangs fails after two minutes instead of
  # holding up the run.
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
                                  ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
                                  TIMEOUT 120
                       DISCOVERY_TIMEOUT 60)
endfunction()
