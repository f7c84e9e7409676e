# GoogleTest from Debian's sources, built with the cross toolchain.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# One Wine prefix and one persistent wineserver serve the whole test run.
add_test(NAME wine_prefix_up
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-prefix.sh up ${TEST_WINEPREFIX})
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine_prefix_down
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-prefix.sh down ${TEST_WINEPREFIX})
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(<name> SOURCES ... [LIBS ...] [WINDOWS] [ENV k=v ...])
# One ctest test per executable: every discovered case would start Wine again.
# WINDOWS marks tests that open windows and so need the display.
function(add_wine_test name)
  cmake_parse_arguments(T "WINDOWS" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND ${name})
  set(env "WINEPREFIX=${TEST_WINEPREFIX}" "TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
          "TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" ${T_ENV})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${env}")
  if(T_WINDOWS)
    set_tests_properties(${name} PROPERTIES LABELS windows)
  endif()
endfunction()
