# The volume checker on damaged images: scandisk_images.py makes them (and
# confirms fsck.fat sees the damage), storage_disk_scandisk_test checks and repairs them,
# scandisk_verify.py checks the repaired images with fsck.fat and mtools.
set(SCANDISK_IMAGES ${CMAKE_BINARY_DIR}/scandisk_images)
find_program(PYTHON3 python3 REQUIRED)

add_test(NAME storage_disk_scandisk_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_images.py ${SCANDISK_IMAGES})
set_tests_properties(storage_disk_scandisk_images PROPERTIES FIXTURES_SETUP storage_disk_scandisk_images)
# Seeded random-damage cases beside them, twenty per kind of damage and FAT
# width, less the open ones scandisk_random.py lists (bench/scandisk_random.sh
# runs other seeds).
add_test(NAME storage_disk_scandisk_random_images
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_random.py ${SCANDISK_IMAGES} 420)
set_tests_properties(storage_disk_scandisk_random_images PROPERTIES FIXTURES_SETUP storage_disk_scandisk_images)

# The cases over the made images run as one entry per FAT width, the random
# ones as several per width; the other cases, which make images of their own,
# are shared out over three entries.
set(SCANDISK_IMAGE_CASES ScanDiskCheck.ReportsEachDamageWithoutWriting:ScanDiskRepair.RepairsEveryDamageToACleanVolume)
add_wine_test(storage_disk_scandisk_test SHARDS 3
    SOURCES tests/scandisk_test.cpp
    LIBS storage_disk testkit
    ENV FAT_IMAGES=${SCANDISK_IMAGES} GTEST_FILTER=-${SCANDISK_IMAGE_CASES}:ScanDiskRandom.*)
target_include_directories(storage_disk_scandisk_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
foreach(t storage_disk_scandisk_test storage_disk_scandisk_test_1 storage_disk_scandisk_test_2)
  set_tests_properties(${t} PROPERTIES FIXTURES_REQUIRED "wine;storage_disk_scandisk_images" FIXTURES_SETUP scandisk_repaired)
endforeach()
foreach(width 12 16 32)
  add_wine_test_variant(storage_disk_scandisk_test storage_disk_scandisk_fat${width}_test
      ENV SCANDISK_FAT=${width} GTEST_FILTER=${SCANDISK_IMAGE_CASES} GTEST_TOTAL_SHARDS=1 GTEST_SHARD_INDEX=0)
endforeach()
# The random cases of a width in parts (the larger volumes take longer), and
# their repaired images checked by fsck.fat and the tests' own reader.
foreach(part 12:1 16:3 32:7)
  string(REPLACE ":" ";" part ${part})
  list(GET part 0 width)
  list(GET part 1 parts)
  math(EXPR last "${parts} - 1")
  foreach(k RANGE ${last})
    add_wine_test_variant(storage_disk_scandisk_test storage_disk_scandisk_random_fat${width}_${k}_test
        ENV SCANDISK_FAT=${width} SCANDISK_RANDOM_PART=${k}/${parts} GTEST_FILTER=ScanDiskRandom.*
            GTEST_TOTAL_SHARDS=1 GTEST_SHARD_INDEX=0)
  endforeach()
  add_test(NAME storage_disk_scandisk_random_fat${width}_verify
           COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_random_verify.py ${SCANDISK_IMAGES}
                   ${CMAKE_BINARY_DIR}/scandisk_out ${width})
  set_tests_properties(storage_disk_scandisk_random_fat${width}_verify
      PROPERTIES FIXTURES_REQUIRED "storage_disk_scandisk_images;scandisk_repaired")
endforeach()

add_test(NAME storage_disk_scandisk_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_verify.py ${SCANDISK_IMAGES}
                 ${CMAKE_BINARY_DIR}/scandisk_out)
set_tests_properties(storage_disk_scandisk_verify PROPERTIES FIXTURES_REQUIRED "storage_disk_scandisk_images;scandisk_repaired")

# The verify-only check that bench/scandisk.sh measures.
add_executable(scandisk_bench tests/scandisk_bench.cpp)
target_link_libraries(scandisk_bench PRIVATE storage_disk)
target_link_options(scandisk_bench PRIVATE -mconsole -municode)

# The repairs cut off at every write that storage_disk_scandisk_test leaves.
add_test(NAME storage_disk_scandisk_cut_verify
         COMMAND ${PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scandisk_cut_verify.py ${SCANDISK_IMAGES}
                 ${CMAKE_BINARY_DIR}/scandisk_cut)
set_tests_properties(storage_disk_scandisk_cut_verify PROPERTIES FIXTURES_REQUIRED "storage_disk_scandisk_images;scandisk_repaired")
