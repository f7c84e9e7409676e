// Helpers of the FAT engine tests: image paths, an in-memory medium with
// injected faults, and a listener that keeps the log lines.
#pragma once

#include "Cfg.h"
#include "EngineSettings.h"
#include "FATHelper.h"
#include "FATImageIO.h"
#include "FATLayout.h"
#include "RegHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fattest {

// Unix folder of the generated images, as a Windows path (Z:\...).
inline std::wstring WinPath(const std::string& unixPath)
{
    std::wstring w = L"Z:";
    for (char c : unixPath)
        w += c == '/' ? L'\\' : (wchar_t)(unsigned char)c;
    return w;
}

inline std::string ImagesDir()
{
    const char* p = getenv("FAT_IMAGES");
    return p ? p : "";
}

inline std::wstring ImagePath(const std::string& name, const char* ext = ".img")
{
    return WinPath(ImagesDir() + "/" + name + ext);
}

inline std::wstring OutPath(const std::string& name)
{
    const char* p = getenv("TEST_BINARY_DIR");
    std::string dir = std::string(p ? p : ".") + "/fat_out";
    ::CreateDirectoryW(WinPath(dir).c_str(), NULL);
    return WinPath(dir + "/" + name);
}

inline std::wstring Utf8ToWide(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0);
    std::wstring w(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

inline std::string WideToUtf8(const std::wstring& w)
{
    if (w.empty())
        return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), NULL, 0, NULL, NULL);
    std::string s(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, NULL, NULL);
    return s;
}

inline std::vector<std::string> ReadLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return lines;
    std::string data;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0)
        data.append(buf, n);
    ::CloseHandle(h);
    std::istringstream in(data);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

inline std::vector<BYTE> ReadFileBytes(const std::wstring& path)
{
    std::vector<BYTE> data;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    LARGE_INTEGER size;
    ::GetFileSizeEx(h, &size);
    data.resize((size_t)size.QuadPart);
    DWORD n = 0;
    size_t pos = 0;
    while (pos < data.size() && ::ReadFile(h, data.data() + pos, (DWORD)std::min<size_t>(data.size() - pos, 1 << 24), &n, NULL) && n)
        pos += n;
    ::CloseHandle(h);
    return data;
}

inline BOOL WriteFileBytes(const std::wstring& path, const std::vector<BYTE>& data)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD n = 0;
    BOOL ok = ::WriteFile(h, data.data(), (DWORD)data.size(), &n, NULL) && n == data.size();
    ::CloseHandle(h);
    return ok;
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
class CMemSectorIO : public IFATSectorIO
{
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
    long m_failAfterWrites = -1;    // -1: never
    DWORD m_reads = 0, m_writes = 0;
    std::vector<DWORD> m_written;
};

// Keeps every log line for the checks of a test.
class CLogCapture : public IAppLogListener
{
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
            s += WideToUtf8(l);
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

// The configuration as a device without stored settings has it, loaded once
// and handed to the engines: CFATHelper::Reset copies its cache switches. A settings root of its own keeps
// other tests' stored values out.
inline void LoadDefaultConfiguration()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    CString strRoot = RegHelper::GetSettingsRoot();
    RegHelper::SetSettingsRoot(L"Software\\FATEngineTests\\NoSettings");
    CCfg::LoadSettings();
    ApplyEngineSettings();
    RegHelper::SetSettingsRoot(strRoot);
}

// Engine settings for one test, back to the defaults afterwards.
struct ScopedSettings
{
    ScopedSettings() { LoadDefaultConfiguration(); CFATHelper::Reset(); }
    ~ScopedSettings() { CFATHelper::Reset(); CFATHelper::SetSectorIO(NULL); }
    FATSETTINGS& operator*() { return CFATHelper::Settings(); }
    FATSETTINGS* operator->() { return &CFATHelper::Settings(); }
};

} // namespace fattest
