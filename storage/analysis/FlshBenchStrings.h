// String ids the storage benchmark reads; FlshBenchStrings.rc holds its own
// texts, the program's table the shared "RAM".
#pragma once

#define IDS_BENCH_RAM 32979
#define IDS_BENCH_NETWORK_STORAGE 33681
#define IDS_BENCH_FILE_STORAGE 33682
#define IDS_BENCH_UNKNOWN_STORAGE 33683
#define IDS_BENCH_RAM_FILE_SYSTEM 33684
