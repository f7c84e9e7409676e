# Tests of the FAT engine on images made by mkfs.fat and mtools. The images
# and what they must decode to come from fat_images.py (a ctest fixture);
# the images the write tests change are checked by fat_write_verify.py with
# fsck.fat and mtools.
set(FAT_IMAGES ${CMAKE_BINARY_DIR}/fat_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME storage_disk_fat_images COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fat_images.py ${FAT_IMAGES})
set_tests_properties(storage_disk_fat_images PROPERTIES FIXTURES_SETUP storage_disk_fat_images)

# add_fat_test(fat_x_test [shards]): tests/fat_x_test.cpp as the test
# storage_disk_fat_x_test (split into that many entries).
function(add_fat_test name)
  set(test storage_disk_${name})
  set(shards 1)
  if(ARGC GREATER 1)
    set(shards ${ARGV1})
  endif()
  add_wine_test(${test} SOURCES tests/${name}.cpp LIBS storage_disk testkit
      ENV FAT_IMAGES=${FAT_IMAGES} SHARDS ${shards})
  target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_fat_images")
  if(shards GREATER 1)
    math(EXPR last "${shards} - 1")
    foreach(i RANGE 1 ${last})
      set_tests_properties(${test}_${i} PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_fat_images")
    endforeach()
  endif()
endfunction()

add_fat_test(fat_containers_test)
add_fat_test(fat_bpb_test 3)
add_fat_test(fat_entries_test)
add_fat_test(fat_walk_test)
add_fat_test(fat_write_test)
add_fat_test(fat_settings_test)
set_tests_properties(storage_disk_fat_write_test PROPERTIES FIXTURES_SETUP fat_written)

add_test(NAME storage_disk_fat_write_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fat_write_verify.py ${FAT_IMAGES} ${CMAKE_BINARY_DIR}/fat_out)
set_tests_properties(storage_disk_fat_write_verify PROPERTIES FIXTURES_REQUIRED "storage_disk_fat_images;fat_written")

# The walk that bench/fat_walk.sh measures.
add_executable(fat_walk_bench tests/fat_walk_bench.cpp)
target_link_libraries(fat_walk_bench PRIVATE storage_disk)
target_link_options(fat_walk_bench PRIVATE -mconsole -municode)

# The engine bound to a raw device of a throw-away emulated device.
add_wine_test(storage_disk_fat_dsk_test DEVICE
    SOURCES tests/fat_dsk_test.cpp tests/storage_test_strings.rc
    LIBS storage_disk testkit
    ENV STORAGE_FIXTURE=${CMAKE_BINARY_DIR}/storage_dsk_fixture)
set_tests_properties(storage_disk_fat_dsk_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_dsk_images")
