# Raw device list, binding, sectors and formatting over the storage fixture's
# card images, inside a throw-away device.
set(DSK_FIXTURE ${CMAKE_BINARY_DIR}/storage_dsk_fixture)
add_test(NAME storage_disk_dsk_images
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/make_dsk_fixture.sh ${DSK_FIXTURE})
set_tests_properties(storage_disk_dsk_images PROPERTIES FIXTURES_SETUP storage_disk_dsk_images)

add_wine_test(storage_disk_dsk_test DEVICE
    SOURCES tests/dsk_test.cpp tests/storage_test_strings.rc
    LIBS storage_disk testkit
    ENV STORAGE_FIXTURE=${DSK_FIXTURE})
set_tests_properties(storage_disk_dsk_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_dsk_images"
                     FIXTURES_SETUP storage_dsk_formatted)

# What the engine wrote and formatted, read from the images by Python and fsck.fat.
add_test(NAME storage_disk_dsk_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/dsk_verify.py ${DSK_FIXTURE})
set_tests_properties(storage_disk_dsk_verify PROPERTIES
                     FIXTURES_REQUIRED "storage_disk_dsk_images;storage_dsk_formatted")
