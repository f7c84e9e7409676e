# GoogleTest from Debian's sources, built with the cross toolchain.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Test programs are built without debug information and share one
# precompiled header of what every test file parses: GoogleTest, GoogleMock
# and windows.h take longer to read than most test files take to compile.
set(TEST_COMPILE_OPTIONS -g0)
add_library(test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(test_pch PRIVATE gmock gtest)
target_compile_options(test_pch PRIVATE ${TEST_COMPILE_OPTIONS})
target_precompile_headers(test_pch PRIVATE <windows.h> <gtest/gtest.h> <gmock/gmock.h>)
# A test-only target compiled like the tests themselves (its precompiled
# header is given in cmake/Precompiled.cmake).
function(test_target_options target)
  target_compile_options(${target} PRIVATE ${TEST_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE gtest)
  target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:gmock,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(${target} PROPERTIES TEST_PROGRAM ON)
  # The libraries it links carry their debug information; kept, every test
  # program would weigh about 40 MB. Symbols stay, for crash backtraces.
  target_link_options(${target} PRIVATE -Wl,--strip-debug)
endfunction()

# GoogleMock's library is linked only into a test whose sources use its
# matchers or mocks; the precompiled header declares them for every test.
function(uses_gmock out)
  set(found FALSE)
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${path})
      file(STRINGS ${path} hits REGEX "gmock|_THAT\\(|MOCK_METHOD|EXPECT_CALL|ON_CALL")
      if(hits)
        set(found TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One Wine prefix and one persistent wineserver serve the whole test run; the
# tests inside a device take one of a few device prefixes of their own, with no
# drive of the host and a display of their own. A device prefix has one D:, so
# its tests run one at a time; several prefixes let them run beside each other.
set(TEST_DEVICE_PREFIX_COUNT 4)
set(TEST_DEVICE_WINEPREFIXES ${CMAKE_BINARY_DIR}/deviceprefix)
math(EXPR last "${TEST_DEVICE_PREFIX_COUNT} - 1")
foreach(i RANGE 1 ${last})
  list(APPEND TEST_DEVICE_WINEPREFIXES ${CMAKE_BINARY_DIR}/deviceprefix${i})
endforeach()
add_test(NAME wine_prefix_up
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-prefix.sh up ${TEST_WINEPREFIX} ${TEST_DEVICE_WINEPREFIXES})
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine_prefix_down
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-prefix.sh down ${TEST_WINEPREFIX} ${TEST_DEVICE_WINEPREFIXES})
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine)

# next_device_prefix(<prefix var> <slot var>): the device prefix the next
# test inside a device takes, in turn, and the number of its lock.
function(next_device_prefix prefix_var slot_var)
  get_property(slot GLOBAL PROPERTY CE_TEST_DEVICE_SLOT)
  if(NOT slot)
    set(slot 0)
  endif()
  math(EXPR next "(${slot} + 1) % ${TEST_DEVICE_PREFIX_COUNT}")
  set_property(GLOBAL PROPERTY CE_TEST_DEVICE_SLOT ${next})
  list(GET TEST_DEVICE_WINEPREFIXES ${slot} prefix)
  set(${prefix_var} ${prefix} PARENT_SCOPE)
  set(${slot_var} ${slot} PARENT_SCOPE)
endfunction()

# run_alone(<test>): the test runs with no other test beside it. ctest stops
# starting tests while one such test waits for the running ones to end, so
# they all come last (a set COST outweighs the times of earlier runs): the
# run empties once, not once for each.
function(run_alone name)
  set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE COST -1)
endfunction()

# add_wine_test(<name> SOURCES ... [LIBS ...] [WINDOWS [SCREEN]] [DEVICE [PROFILE <file>]] [ENV k=v ...]
#               [SHARDS <n>])
# One ctest test per executable: every discovered case would start Wine again.
# WINDOWS marks tests that open windows and so need the display.
# SCREEN marks tests that read the display itself (its pixels, the foreground
# window): outside a device they run alone, since the windows other tests open
# meanwhile would cover what they read; inside one the display is the device
# prefix's own.
# DEVICE runs the test inside a throw-away device: a fresh device folder
# <build>/<folder>/<name>.device (root/ with the device folders and the build's
# programs copied into \Windows, state/, events.log, and profile.ini copied from
# PROFILE, a file beside the test, when given), in one of the device prefixes
# (taken in turn), which have no drive of the host. Its root/ is drive D: and
# the current drive, the folder itself is T: (CE_DEVICE_DIR); the test program
# runs from a copy in T:\tests\bin. A host folder the test names in ENV (a
# value starting with /), and TEST_ARTIFACT_DIR (<build>/artifacts), are linked
# into the device folder and the variable names them as T:\<folder name>. The
# test may write its own profile.ini. The DEVICE tests of one prefix run one at
# a time.
function(add_wine_test name)
  cmake_parse_arguments(T "WINDOWS;SCREEN;DEVICE" "PROFILE;SHARDS" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  uses_gmock(mock ${T_SOURCES})
  if(mock)
    target_link_libraries(${name} PRIVATE gmock)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} testkit_main)
  test_target_options(${name})
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND ${name})
  if(T_DEVICE)
    set(dev ${CMAKE_CURRENT_BINARY_DIR}/${name}.device)
    file(MAKE_DIRECTORY ${dev})
    set(env "TEST_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts" ${T_ENV})
    set(data TEST_ARTIFACT_DIR)
    foreach(kv ${T_ENV})
      if(kv MATCHES "^([A-Za-z0-9_]+)=/")
        list(APPEND data ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(JOIN data " " data)
    list(APPEND env "CE_TEST_DEVICE=${dev}" "CE_TEST_BIN=${CMAKE_BINARY_DIR}/bin" "CE_TEST_DATA=${data}")
    if(T_PROFILE)
      list(APPEND env "CE_TEST_PROFILE=${CMAKE_CURRENT_SOURCE_DIR}/${T_PROFILE}")
    endif()
    next_device_prefix(prefix slot)
    list(PREPEND env "WINEPREFIX=${prefix}")
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dev} RESOURCE_LOCK ce_test_device${slot})
  else()
    set(env "WINEPREFIX=${TEST_WINEPREFIX}" "TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
            "TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" ${T_ENV})
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${env}")
  if(name IN_LIST PRODUCT_REGISTRY_TESTS)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK product_registry)
  endif()
  if(T_WINDOWS)
    set_tests_properties(${name} PROPERTIES LABELS windows)
  endif()
  if(T_SCREEN AND NOT T_DEVICE)
    run_alone(${name})
  endif()
  # A long program's cases are spread over SHARDS entries by GoogleTest's own
  # sharding: <name> runs the first share, <name>_<i> the others. Inside a
  # device each share has a device folder and a device prefix of its own, so
  # that the shares run beside each other.
  if(T_SHARDS GREATER 1)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=0)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(i RANGE 1 ${last})
      if(T_DEVICE)
        set(share ${CMAKE_CURRENT_BINARY_DIR}/${name}_${i}.device)
        file(MAKE_DIRECTORY ${share})
        next_device_prefix(prefix slot)
        add_wine_test_variant(${name} ${name}_${i}
                              ENV GTEST_SHARD_INDEX=${i} WINEPREFIX=${prefix} CE_TEST_DEVICE=${share})
        get_test_property(${name}_${i} RESOURCE_LOCK locks)
        list(TRANSFORM locks REPLACE "^ce_test_device[0-9]+$" ce_test_device${slot})
        set_tests_properties(${name}_${i} PROPERTIES WORKING_DIRECTORY ${share} RESOURCE_LOCK "${locks}")
      else()
        add_wine_test_variant(${name} ${name}_${i} ENV GTEST_SHARD_INDEX=${i})
      endif()
    endforeach()
  endif()
endfunction()

# add_wine_test_variant(<test> <name> [ARGS ...] [ENV k=v ...]): one more ctest
# entry for the program of add_wine_test <test>, with extra arguments and
# environment and the same fixtures, locks and labels; a long test is split
# into such entries so that each part can run beside the others.
function(add_wine_test_variant base name)
  cmake_parse_arguments(V "" "" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND ${base} ${V_ARGS})
  foreach(prop ENVIRONMENT FIXTURES_REQUIRED FIXTURES_SETUP RESOURCE_LOCK LABELS RUN_SERIAL COST WORKING_DIRECTORY)
    get_test_property(${base} ${prop} value)
    if(prop STREQUAL "ENVIRONMENT")
      foreach(kv ${V_ENV})
        string(REGEX REPLACE "=.*" "" var "${kv}")
        list(FILTER value EXCLUDE REGEX "^${var}=")
      endforeach()
      list(APPEND value ${V_ENV})
    endif()
    if(value)
      set_tests_properties(${name} PROPERTIES ${prop} "${value}")
    endif()
  endforeach()
endfunction()
