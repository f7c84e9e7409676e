// Every test that links the kit fails on a click of the agent's that no
// finger could make: a script or listener tapping a missing, hidden or
// disabled control has lost its way, and the test must say where.
#include <gtest/gtest.h>

#include "ce/agent.h"

#include <string>

namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class AgentRefusals : public ::testing::Environment {
public:
    void SetUp() override
    {
        ce::agent::SetRefusalListener([](int id, const std::wstring& why) {
            ADD_FAILURE() << "the agent's click on control " << id << " found it " << Narrow(why);
        });
    }
    void TearDown() override { ce::agent::SetRefusalListener(nullptr); }
};

::testing::Environment* const g_refusals = ::testing::AddGlobalTestEnvironment(new AgentRefusals);

}  // namespace
