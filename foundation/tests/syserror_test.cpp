// Byte-size texts at every threshold and flag, and the three error texts with
// the system's message cut at its first line break.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "SystemError.h"

#include <string>
#include <vector>

namespace {

TEST(FormatByteSize, ThresholdsAndFlags)
{
    struct Case {
        ULONGLONG bytes;
        BOOL capAtMB, smallInKB, shortUnit;
        const wchar_t* text;
    } cases[] = {
        {0, FALSE, TRUE, FALSE, L"0.00 KB"},
        {1023, FALSE, TRUE, FALSE, L"0.99 KB"},
        {1024, FALSE, TRUE, FALSE, L"1.00 KB"},
        {1536, FALSE, TRUE, FALSE, L"1.50 KB"},
        {1048576, FALSE, TRUE, FALSE, L"1024.00 KB"},
        {1048577, FALSE, TRUE, FALSE, L"1.00 MB"},
        {16777216, FALSE, TRUE, FALSE, L"16.00 MB"},
        {1073741824ULL, FALSE, TRUE, FALSE, L"1024.00 MB"},
        {1073741825ULL, FALSE, TRUE, FALSE, L"1.00 GB"},
        {1610612736ULL, FALSE, TRUE, FALSE, L"1.50 GB"},
        {(1ULL << 40) + 5, FALSE, TRUE, FALSE, L"1024.00 GB"},
        {0, FALSE, FALSE, FALSE, L"0 bytes"},
        {1, FALSE, FALSE, FALSE, L"1 byte"},
        {2, FALSE, FALSE, FALSE, L"2 bytes"},
        {1024, FALSE, FALSE, FALSE, L"1024 bytes"},
        {1025, FALSE, FALSE, FALSE, L"1.00 KB"},
        {5ULL << 30, TRUE, TRUE, FALSE, L"5120.00 MB"},
        {1610612736ULL, TRUE, TRUE, FALSE, L"1536.00 MB"},
        {16777216, FALSE, TRUE, TRUE, L"16MB"},
        {1610612736ULL, FALSE, TRUE, TRUE, L"1GB"},
        {1023, FALSE, TRUE, TRUE, L"0KB"},
        {1, FALSE, FALSE, TRUE, L"1 byte"},  // the short unit does not touch bytes
        {0xFFFFFFFFFFFFFFFFULL, FALSE, TRUE, FALSE, L"17179869183.99 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " cap " << c.capAtMB << " kb " << c.smallInKB << " short "
                                        << c.shortUnit);
        EXPECT_STREQ(c.text, FormatByteSize(c.bytes, c.capAtMB, c.smallInKB, c.shortUnit));
    }
}

// The system's message of a code, fetched here on its own.
std::wstring SystemText(DWORD code, bool dropBreaks)
{
    LPWSTR buf = nullptr;
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (dropBreaks)
        flags |= FORMAT_MESSAGE_MAX_WIDTH_MASK;
    std::wstring s;
    if (FormatMessageW(flags, nullptr, code, 0, (LPWSTR)&buf, 0, nullptr) && buf)
        s = buf;
    LocalFree(buf);
    return s;
}

// Up to its first carriage return or form feed; the rest, a blank where a
// dropped line break was included, is kept as the system gave it.
std::wstring FirstLine(DWORD code, bool dropBreaks)
{
    std::wstring s = SystemText(code, dropBreaks);
    return s.substr(0, s.find_first_of(L"\r\f"));
}

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD dwLevel, LPCWSTR pszLine) override
    {
        m_levels.push_back(dwLevel);
        std::wstring s = pszLine;
        m_lines.push_back(s.substr(s.find(L"]: ") + 3));
        return TRUE;
    }
    std::vector<DWORD> m_levels;
    std::vector<std::wstring> m_lines;
};

TEST(SystemErrorTexts, CodeAndMessageWithoutLineBreaks)
{
    const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_CRC, ERROR_SUCCESS, 0x20001234};
    for (DWORD code : codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        wchar_t hex[16];
        swprintf(hex, 16, L"0x%x", (unsigned)code);
        std::wstring message = FirstLine(code, true);
        if (code != 0x20001234) {
            EXPECT_FALSE(message.empty());
        }

        g_dwLastSystemError = 77;
        std::wstring formatted = (LPCWSTR)FormatSystemError(code);
        EXPECT_EQ(std::wstring(L"Error code: ") + hex + L", description: " + message, formatted);
        EXPECT_EQ(77u, g_dwLastSystemError);

        std::wstring shown = (LPCWSTR)GetSystemErrorText(code);
        EXPECT_EQ(std::wstring(L"Error code: ") + hex + L", " + message, shown);
        EXPECT_EQ(code, g_dwLastSystemError);
        EXPECT_EQ(std::wstring::npos, shown.find_first_of(L"\r\n\f"));
        // The message's own line end, dropped, leaves its blank at the end.
        std::wstring raw = SystemText(code, false);
        if (!raw.empty() && raw.back() == L'\n') {
            EXPECT_EQ(L' ', shown.back()) << "the trailing blank stays";
            EXPECT_EQ(L' ', formatted.back()) << "the trailing blank stays";
        }
    }
}

TEST(SystemErrorTexts, TheProgramsFormatOrTheDefault)
{
    const std::wstring message = FirstLine(ERROR_FILE_NOT_FOUND, true);
    struct Case {
        UINT nFormatId;
        std::wstring text;
    } const cases[] = {
        {IDS_SYSTEM_ERROR_FORMAT, L"Error code: 0x2, " + message},
        {40000, L"Code 0x2: " + message},         // cut at its own line break
        {40001, L"Error code: 0x2, " + message},  // the program has none
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, std::wstring(GetSystemErrorText(ERROR_FILE_NOT_FOUND, c.nFormatId))) << c.nFormatId;
}

TEST(SystemErrorTexts, LogSystemErrorWritesAnErrorLine)
{
    // A host folder: the device's \Temp may not exist outside a device.
    const wchar_t* temp = _wgetenv(L"TEMP");
    ASSERT_NE(nullptr, temp);
    std::wstring log = std::wstring(temp) + L"\\syserror_test.log";
    AppLogStart(log.c_str());
    Lines lines;
    AppLogAddListener(&lines);
    g_dwLastSystemError = 1;
    LogSystemError(ERROR_SUCCESS);
    EXPECT_EQ(0u, g_dwLastSystemError);
    LogSystemError(ERROR_ACCESS_DENIED);
    AppLogRemoveListener(&lines);
    AppLogStop();

    ASSERT_EQ(2u, lines.m_lines.size());
    EXPECT_EQ((std::vector<DWORD>{8, 8}), lines.m_levels);
    EXPECT_EQ(L"Error code: 0x5, description: " + FirstLine(ERROR_ACCESS_DENIED, false) + L"\r\n", lines.m_lines[1]);
    EXPECT_EQ(ERROR_ACCESS_DENIED, g_dwLastSystemError);
    DeleteFileW(log.c_str());
}

}  // namespace
