# Bad-sector recovery on the cards dsktools_cards.sh makes (with failing
# sectors injected by the device profile), inside a throw-away device.
set(DSKTOOLS_FIXTURE ${CMAKE_BINARY_DIR}/dsktools_cards)
add_test(NAME storage_disk_dsktools_cards
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/dsktools_cards.sh ${DSKTOOLS_FIXTURE})
set_tests_properties(storage_disk_dsktools_cards PROPERTIES FIXTURES_SETUP storage_disk_dsktools_cards)

add_wine_test(storage_disk_dsktools_test DEVICE
    SOURCES tests/dsktools_test.cpp tests/storage_test_strings.rc
    LIBS storage_dsktools testkit
    ENV DSKTOOLS_FIXTURE=${DSKTOOLS_FIXTURE})
set_tests_properties(storage_disk_dsktools_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_dsktools_cards")

# bench/badsectors.sh runs it on a card of an emulated device.
add_executable(dsktools_bench tests/dsktools_bench.cpp tests/storage_test_strings.rc)
target_link_libraries(dsktools_bench PRIVATE storage_dsktools)
target_link_options(dsktools_bench PRIVATE -mconsole -municode)
