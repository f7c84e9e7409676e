// Files the platform keeps whole (volumes, the notification queue): read in
// one go, and replaced by a new file moved over the old one, so that a reader
// never meets half a file.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace ce {

// The whole file; false, with the last error set, when it cannot be read or
// is larger than `limit` bytes.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, size_t limit);
// Writes `bytes` beside `path` and moves the new file over it; false, with
// the last error set and the old file untouched, on failure.
bool ReplaceWholeFile(const std::wstring& path, const std::string& bytes);

// Bounds-checked reading of a file's bytes.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : m_bytes(bytes) {}
    bool Take(void* out, size_t n)
    {
        if (m_bytes.size() - m_at < n)
            return false;
        memcpy(out, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }
    bool U16(WORD& v) { return Take(&v, 2); }
    bool U32(DWORD& v) { return Take(&v, 4); }
    // `chars` UTF-16 characters.
    bool Text(size_t chars, std::wstring& out)
    {
        if ((m_bytes.size() - m_at) / 2 < chars)
            return false;
        out.assign(chars, L'\0');
        return chars == 0 || Take(&out[0], chars * 2);
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

}  // namespace ce
