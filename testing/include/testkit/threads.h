// What a process leaves running: for checks that a window or a job ends
// every thread it started.
#pragma once

namespace testkit {

// Threads of the calling process right now.
int ThreadsOfThisProcess();

}  // namespace testkit
