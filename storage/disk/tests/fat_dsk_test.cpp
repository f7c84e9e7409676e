// The engine on a raw device of the emulated device, bound through CDsk.
#include "Dsk.h"
#include "FATHelper.h"
#include "RegHelper.h"
#include "storage_defaults.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testkit::Env;
using testkit::HostPath;

class CFind : public IEnumFATFS {
public:
    BOOL EnumItem(FATFINDDATA* f, LPCWSTR) override
    {
        if (f->m_strName == L"twin.bin" || f->m_strName == L"TWIN.BIN")
            m_dwSize = f->m_dwSize;
        return TRUE;
    }
    DWORD m_dwSize = 0;
};

}  // namespace

TEST(FATOnDevice, OpensWalksAndUnbindsTheRawDevice)
{
    ASSERT_TRUE(CopyFileW((HostPath(Env(L"STORAGE_FIXTURE")) + L"\\profile.ini").c_str(),
                          (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
    RegHelper::SetSettingsRoot(L"Software\\StorageTests");
    CDsk::Refresh();
    UseDefaultStorageSettings();
    CFATHelper::Reset();
    CFATHelper::SetSectorIO(NULL);

    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    EXPECT_NE((HANDLE)0, CDsk::GetHandle());
    EXPECT_EQ(FAT_TYPE_FAT16, vol.m_bFATType);
    EXPECT_EQ(8u, vol.m_dwSectorsPerCluster);
    CFind find;
    CFATHelper::EnumFATFS(&vol, L"\\", L"*", &find, TRUE);
    EXPECT_EQ(9000u, find.m_dwSize);
    EXPECT_TRUE(CFATHelper::FATClose(&vol));
    EXPECT_EQ((HANDLE)0, CDsk::GetHandle());

    FATVOLUME none;
    EXPECT_FALSE(CFATHelper::FATInit(&none, L"DSK9:"));
    EXPECT_EQ((HANDLE)0, CDsk::GetHandle());
    CDsk::Finalize();
}
