// The kit's change of the device's profile, inside a device.
#include "testkit/test_device.h"

#include "ce/device.h"
#include "ce/shell.h"

#include <gtest/gtest.h>

// A program the test started before (the calendar's recorder, say) reads the
// profile while the test turns the screen: the profile still changes, and the
// screen the test's next window meets is the new one.
TEST(DeviceProfile, ChangesWhileAProgramOfTheDeviceReadsIt)
{
    const std::wstring path = ce::DeviceDir() + L"profile.ini";
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320)));
    // Opened as the system's profile reader opens it.
    HANDLE reader =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(480, 640)));
    CloseHandle(reader);
    EXPECT_EQ(ce::Screen().width, 480);
    EXPECT_EQ(ce::Screen().dpi, 192);
}
