# The defragmenter on fragmented images: defrag_images.py makes them,
# storage_disk_defrag_test defragments them (also with a device that fails part-way),
# defrag_verify.py checks what is left with fsck.fat, mtools and a decoder of
# its own.
set(DEFRAG_IMAGES ${CMAKE_BINARY_DIR}/defrag_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME storage_disk_defrag_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/defrag_images.py ${DEFRAG_IMAGES}
                 ${CMAKE_BINARY_DIR}/defrag_out)
set_tests_properties(storage_disk_defrag_images PROPERTIES FIXTURES_SETUP storage_disk_defrag_images)

add_wine_test(storage_disk_defrag_test SHARDS 6
    SOURCES tests/defrag_test.cpp
    LIBS storage_disk testkit
    ENV FAT_IMAGES=${DEFRAG_IMAGES})
target_include_directories(storage_disk_defrag_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
foreach(t storage_disk_defrag_test storage_disk_defrag_test_1 storage_disk_defrag_test_2 storage_disk_defrag_test_3
          storage_disk_defrag_test_4 storage_disk_defrag_test_5)
  set_tests_properties(${t} PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_defrag_images" FIXTURES_SETUP defrag_done)
endforeach()

add_test(NAME storage_disk_defrag_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/defrag_verify.py ${DEFRAG_IMAGES}
                 ${CMAKE_BINARY_DIR}/defrag_out)
set_tests_properties(storage_disk_defrag_verify PROPERTIES FIXTURES_REQUIRED "storage_disk_defrag_images;defrag_done")

# bench/defrag.sh runs it on a larger fragmented image.
add_executable(defrag_bench tests/defrag_bench.cpp)
target_link_libraries(defrag_bench PRIVATE storage_disk)
target_link_options(defrag_bench PRIVATE -mconsole -municode)

# Runs that write take the card from its file view before they read (a medium
# that plays the view, over the fragmented images).
add_wine_test(storage_disk_view_claim_test
    SOURCES tests/view_claim_test.cpp
    LIBS storage_disk testkit
    ENV FAT_IMAGES=${DEFRAG_IMAGES})
target_include_directories(storage_disk_view_claim_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set_tests_properties(storage_disk_view_claim_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_defrag_images")
