// Helpers of the FAT engine tests: image paths, an in-memory medium with
// injected faults, and a listener that keeps the log lines.
#pragma once

#include "FATHelper.h"
#include "FATImageIO.h"
#include "storage_defaults.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "ce/fatlayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fattest {

using testkit::HostPath;
using testkit::ReadLines;

// The generated images' folder (FAT_IMAGES), as the host names it.
inline std::string ImagesDir()
{
    const char* p = getenv("FAT_IMAGES");
    return p ? p : "";
}

inline std::wstring ImagePath(const std::string& name, const char* ext = ".img")
{
    return HostPath(ImagesDir() + "/" + name + ext);
}

// What a test leaves for the verifying scripts, below the build folder.
inline std::wstring OutPath(const std::string& name) { return testkit::Artifact("fat_out\\" + name); }

// In one read where the size allows: images of tens of megabytes are read
// for every case, and each read is a round trip to Wine's server.
inline std::vector<BYTE> ReadFileBytes(const std::wstring& path)
{
    std::vector<BYTE> out;
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                             NULL);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    LARGE_INTEGER size;
    DWORD got = 0;
    if (::GetFileSizeEx(f, &size) && size.QuadPart < 0x40000000) {
        out.resize((size_t)size.QuadPart);
        if (!out.empty() && !(::ReadFile(f, out.data(), (DWORD)out.size(), &got, NULL) && got == out.size()))
            out.clear();
    }
    ::CloseHandle(f);
    return out;
}

inline BOOL WriteFileBytes(const std::wstring& path, const std::vector<BYTE>& data)
{
    return testkit::WriteBytes(path, std::string(data.begin(), data.end()));
}

// key=value lines of a .bpb file.
inline std::map<std::string, std::string> ReadKeys(const std::wstring& path)
{
    std::map<std::string, std::string> keys;
    for (const std::string& line : ReadLines(path)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// A medium held in memory; sectors listed in the fault sets fail.
class CMemSectorIO : public IFATSectorIO {
public:
    explicit CMemSectorIO(std::vector<BYTE> data, DWORD bps = 512) : m_data(std::move(data)), m_bps(bps) {}

    BOOL ReadSectors(DWORD first, DWORD count, DWORD size, void* buf) override
    {
        m_reads++;
        if ((ULONGLONG)(first + (ULONGLONG)count) * size > m_data.size())
            return FALSE;
        for (DWORD s = first; s < first + count; s++)
            if (m_failRead.count(s))
                return FALSE;
        memcpy(buf, m_data.data() + (size_t)first * size, (size_t)count * size);
        return TRUE;
    }
    BOOL WriteSectors(DWORD first, DWORD count, DWORD size, const void* buf) override
    {
        if ((ULONGLONG)(first + (ULONGLONG)count) * size > m_data.size())
            return FALSE;
        for (DWORD s = first; s < first + count; s++)
            if (m_failWrite.count(s) || (s >= m_failWriteFrom && s < m_failWriteTo))
                return FALSE;
        if (m_failAfterWrites == 0)
            return FALSE;
        if (m_failAfterWrites > 0)
            m_failAfterWrites--;
        m_writes++;
        m_written.push_back(first);
        if (buf)
            memcpy(m_data.data() + (size_t)first * size, buf, (size_t)count * size);
        else
            memset(m_data.data() + (size_t)first * size, 0, (size_t)count * size);
        return TRUE;
    }
    BOOL Flush() override { return TRUE; }
    DWORD GetTotalSectors() override { return (DWORD)(m_data.size() / m_bps); }
    DWORD GetBytesPerSector() override { return m_bps; }

    BYTE* Sector(DWORD s) { return m_data.data() + (size_t)s * m_bps; }

    std::vector<BYTE> m_data;
    DWORD m_bps;
    std::set<DWORD> m_failRead, m_failWrite;
    DWORD m_failWriteFrom = 0, m_failWriteTo = 0;
    long m_failAfterWrites = -1;  // -1: never
    DWORD m_reads = 0, m_writes = 0;
    std::vector<DWORD> m_written;
};

// Keeps every log line for the checks of a test.
class CLogCapture : public IAppLogListener {
public:
    CLogCapture()
    {
        m_path = OutPath("fat_test_" + std::to_string(::GetCurrentProcessId()) + ".log");
        ::DeleteFileW(m_path.c_str());
        AppLogStart(m_path.c_str());
        AppLogAddListener(this);
    }
    ~CLogCapture()
    {
        AppLogRemoveListener(this);
        AppLogStop();
        ::DeleteFileW(m_path.c_str());
    }
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        m_lines.push_back(pszLine);
        return TRUE;
    }
    bool Contains(const std::wstring& text) const
    {
        for (const std::wstring& l : m_lines)
            if (l.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    std::string Dump() const
    {
        std::string s;
        for (const std::wstring& l : m_lines)
            s += testkit::Utf8(l);
        return s;
    }
    void Clear() { m_lines.clear(); }

    std::wstring m_path;
    std::vector<std::wstring> m_lines;
};

// Opens an image file (copied to memory) as the engine's medium.
inline std::unique_ptr<CMemSectorIO> LoadImage(const std::string& name)
{
    std::vector<BYTE> data = ReadFileBytes(ImagePath(name));
    return std::unique_ptr<CMemSectorIO>(new CMemSectorIO(std::move(data)));
}

// Engine settings for one test: the default switches, and the engine's block
// taken from the switches again afterwards.
struct ScopedSettings {
    ScopedSettings()
    {
        UseDefaultStorageSettings();
        CFATHelper::Reset();
    }
    ~ScopedSettings()
    {
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
    }
    FATSETTINGS& operator*() { return CFATHelper::Settings(); }
    FATSETTINGS* operator->() { return &CFATHelper::Settings(); }
};

}  // namespace fattest
