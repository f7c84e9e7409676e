# Bad-sector recovery on the cards dsktools_cards.sh makes (with failing
# sectors injected by the device profile), inside a throw-away device.
set(DSKTOOLS_FIXTURE ${CMAKE_BINARY_DIR}/dsktools_cards)
add_test(NAME dsktools_cards COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dsktools_cards.sh ${DSKTOOLS_FIXTURE})
set_tests_properties(dsktools_cards PROPERTIES FIXTURES_SETUP dsktools_cards)

add_wine_test(dsktools_test DEVICE
    SOURCES tests/dsktools_test.cpp tests/storage_test_strings.rc ${CMAKE_SOURCE_DIR}/foundation/tests/test_util.cpp
    LIBS storage_dsktools
    ENV DSKTOOLS_FIXTURE=${DSKTOOLS_FIXTURE})
set_tests_properties(dsktools_test PROPERTIES FIXTURES_REQUIRED "wine;dsktools_cards")
target_include_directories(dsktools_test PRIVATE ${CMAKE_SOURCE_DIR}/foundation/tests)
