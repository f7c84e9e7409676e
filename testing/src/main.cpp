// The main of every test program. What a test prints goes out at once, not
// from a buffer that dies with the process: a program the runner kills at its
// deadline has shown the case it was in and what that case said.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
