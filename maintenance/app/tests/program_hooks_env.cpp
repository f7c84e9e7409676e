// tarnwell's tests run with the hooks the program installs at start: its
// message dialogs, standard buttons and switches in the shared controls, its
// restart question, and its stored switches in the storage engines.
#include <gtest/gtest.h>

#include "ProgramHooks.h"

namespace {

class ProgramHooksEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallProgramHooks(); }
};

::testing::Environment* const g_pHooks = ::testing::AddGlobalTestEnvironment(new ProgramHooksEnvironment);

}  // namespace
