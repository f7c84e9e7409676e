# The volume checker on damaged images: scandisk_images.py makes them (and
# confirms fsck.fat sees the damage), storage_disk_scandisk_test checks and repairs them,
# scandisk_verify.py checks the repaired images with fsck.fat and mtools.
set(SCANDISK_IMAGES ${CMAKE_BINARY_DIR}/scandisk_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME storage_disk_scandisk_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_images.py ${SCANDISK_IMAGES})
set_tests_properties(storage_disk_scandisk_images PROPERTIES FIXTURES_SETUP storage_disk_scandisk_images)
# A few dozen seeded random-damage cases beside them (bench/scandisk_random.sh runs more).
add_test(NAME storage_disk_scandisk_random_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_random.py ${SCANDISK_IMAGES} 36)
set_tests_properties(storage_disk_scandisk_random_images PROPERTIES FIXTURES_SETUP storage_disk_scandisk_images)

# One entry per FAT width: the FAT12 one also runs the cases that make images
# of their own, the other two only the cases over the made images.
add_wine_test(storage_disk_scandisk_test
    SOURCES tests/scandisk_test.cpp
    LIBS storage_disk maintenance_engines testkit
    ENV FAT_IMAGES=${SCANDISK_IMAGES} SCANDISK_FAT=12)
target_include_directories(storage_disk_scandisk_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set_tests_properties(storage_disk_scandisk_test PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_scandisk_images" FIXTURES_SETUP scandisk_repaired)
foreach(width 16 32)
  add_wine_test_variant(storage_disk_scandisk_test storage_disk_scandisk_fat${width}_test
      ARGS --gtest_filter=ScanDiskCheck.ReportsEachDamageWithoutWriting:ScanDiskRepair.RepairsEveryDamageToACleanVolume:ScanDiskRandom.*
      ENV SCANDISK_FAT=${width})
endforeach()

add_test(NAME storage_disk_scandisk_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_verify.py ${SCANDISK_IMAGES}
                 ${CMAKE_BINARY_DIR}/scandisk_out)
set_tests_properties(storage_disk_scandisk_verify PROPERTIES FIXTURES_REQUIRED "storage_disk_scandisk_images;scandisk_repaired")

# The verify-only check that bench/scandisk.sh measures.
add_executable(scandisk_bench tests/scandisk_bench.cpp)
target_link_libraries(scandisk_bench PRIVATE storage_disk maintenance_engines)
target_link_options(scandisk_bench PRIVATE -mconsole -municode)
