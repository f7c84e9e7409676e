# The defragmenter on fragmented images: defrag_images.py makes them,
# defrag_test defragments them (also with a device that fails part-way),
# defrag_verify.py checks what is left with fsck.fat, mtools and a decoder of
# its own.
set(DEFRAG_IMAGES ${CMAKE_BINARY_DIR}/defrag_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME defrag_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/defrag_images.py ${DEFRAG_IMAGES}
                 ${CMAKE_BINARY_DIR}/defrag_out)
set_tests_properties(defrag_images PROPERTIES FIXTURES_SETUP defrag_images)

add_wine_test(defrag_test SOURCES tests/defrag_test.cpp LIBS storage_disk maintenance_engines ENV DEFRAG_IMAGES=${DEFRAG_IMAGES})
target_include_directories(defrag_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set_tests_properties(defrag_test PROPERTIES FIXTURES_REQUIRED "wine;defrag_images" FIXTURES_SETUP defrag_done)

add_test(NAME defrag_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/defrag_verify.py ${DEFRAG_IMAGES}
                 ${CMAKE_BINARY_DIR}/defrag_out)
set_tests_properties(defrag_verify PROPERTIES FIXTURES_REQUIRED "defrag_images;defrag_done")

# bench/defrag.sh runs it on a larger fragmented image.
add_executable(defrag_bench tests/defrag_bench.cpp)
target_link_libraries(defrag_bench PRIVATE storage_disk maintenance_engines)
target_link_options(defrag_bench PRIVATE -mconsole -municode)
