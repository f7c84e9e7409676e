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

# add_wine_test(<name> SOURCES ... [LIBS ...] [WINDOWS] [DEVICE [PROFILE <file>]] [ENV k=v ...])
# One ctest test per executable: every discovered case would start Wine again.
# WINDOWS marks tests that open windows and so need the display.
# DEVICE runs the test inside a throw-away device: a fresh device folder
# <build>/<folder>/<name>.device (root/ with the device folders and the build's
# programs linked into \Windows, state/, events.log, and profile.ini copied from
# PROFILE, a file beside the test, when given). Its root/ is mapped as drive D:
# of the test prefix and is the current drive, CE_DEVICE_DIR names the device
# folder, so "\Windows" resolves inside it and never on the host's /. The test
# may write its own profile.ini there. DEVICE tests run one at a time, since
# the prefix has one D:.
function(add_wine_test name)
  cmake_parse_arguments(T "WINDOWS;DEVICE" "PROFILE" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND ${name})
  set(env "WINEPREFIX=${TEST_WINEPREFIX}" "TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
          "TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" ${T_ENV})
  if(T_DEVICE)
    set(dev ${CMAKE_CURRENT_BINARY_DIR}/${name}.device)
    file(MAKE_DIRECTORY ${dev})
    list(APPEND env "CE_TEST_DEVICE=${dev}" "CE_TEST_BIN=${CMAKE_BINARY_DIR}/bin")
    if(T_PROFILE)
      list(APPEND env "CE_TEST_PROFILE=${CMAKE_CURRENT_SOURCE_DIR}/${T_PROFILE}")
    endif()
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dev} RESOURCE_LOCK ce_test_device)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${env}")
  if(name IN_LIST PRODUCT_REGISTRY_TESTS)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK product_registry)
  endif()
  if(T_WINDOWS)
    set_tests_properties(${name} PROPERTIES LABELS windows)
  endif()
endfunction()
