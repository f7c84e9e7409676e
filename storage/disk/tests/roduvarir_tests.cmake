# The storage-manager dump against its expected texts, line by line.
add_wine_test(storage_disk_roduvarir_test
    SOURCES tests/roduvarir_test.cpp
    LIBS storage_disk testkit)
