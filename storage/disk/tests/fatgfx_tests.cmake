# Tests of the cluster map and its view. fatgfx_images.py makes the images and
# computes the cells the map must hold, from its own reading of each image.
set(FATGFX_IMAGES ${CMAKE_BINARY_DIR}/fatgfx_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME storage_disk_fatgfx_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fatgfx_images.py ${FATGFX_IMAGES})
set_tests_properties(storage_disk_fatgfx_images PROPERTIES FIXTURES_SETUP storage_disk_fatgfx_images)

add_wine_test(storage_disk_fatgfx_test
    SOURCES tests/fatgfx_test.cpp
    LIBS storage_disk testkit
    ENV FAT_IMAGES=${FATGFX_IMAGES})
target_include_directories(storage_disk_fatgfx_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set_tests_properties(storage_disk_fatgfx_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_fatgfx_images")

# The view in a window; its screenshot of cells of known state is checked by
# fatmap_png_check.py, which decodes the PNG itself.
add_wine_test(storage_disk_fatmap_test WINDOWS SCREEN
    SOURCES tests/fatmap_test.cpp tests/fatmap_test.rc
    LIBS ui_fatmap testkit)
set_tests_properties(storage_disk_fatmap_test PROPERTIES FIXTURES_SETUP fatmap_shots)
add_test(NAME storage_disk_fatmap_png_check
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fatmap_png_check.py ${CMAKE_BINARY_DIR}/fatmap_shots)
set_tests_properties(storage_disk_fatmap_png_check PROPERTIES FIXTURES_REQUIRED fatmap_shots)
