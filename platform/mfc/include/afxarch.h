// Serialisation stream over a CFile: little-endian numbers and length-prefixed
// strings through one buffer (4,096 bytes unless told otherwise).
//
// String form: FF FE FF, then the length in characters (one byte below 0xFF;
// else FF and a word below 0xFFFE; else FF FFFF and a DWORD), then UTF-16LE.
// Reading also accepts strings without the FF FE FF marker as ANSI text and
// a DWORD of FFFFFFFF followed by a 64-bit length.
#pragma once

#include "afxfile.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
        bufferFull = 8,
        // A length or count the stream cannot hold (a damaged or foreign file).
        badFormat = badIndex
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = NULL)
        : m_cause(cause),
          m_strFileName(lpszArchiveName)
    {
    }
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    // Flushes what a storing archive still holds, unless Close or Abort ran.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read, fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes the buffer out (storing) or drops what was read ahead (loading).
    void Flush();
    // Flushes and detaches from the file; the file stays open.
    void Close();
    // Detaches without flushing or throwing.
    void Abort();

    // Element counts: a WORD, or FFFF and a DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE by) { return WriteRaw(&by, 1); }
    CArchive& operator<<(WORD w) { return WriteRaw(&w, 2); }
    CArchive& operator<<(LONG l) { return WriteRaw(&l, 4); }
    CArchive& operator<<(DWORD dw) { return WriteRaw(&dw, 4); }
    CArchive& operator<<(int i) { return *this << (LONG)i; }
    CArchive& operator<<(unsigned u) { return *this << (DWORD)u; }
    CArchive& operator<<(short s) { return *this << (WORD)s; }
    CArchive& operator<<(char ch) { return *this << (BYTE)ch; }
    CArchive& operator<<(wchar_t ch) { return *this << (WORD)ch; }
    CArchive& operator<<(bool b) { return *this << (BYTE)(b ? 1 : 0); }
    CArchive& operator<<(float f) { return WriteRaw(&f, 4); }
    CArchive& operator<<(double d) { return WriteRaw(&d, 8); }
    CArchive& operator<<(LONGLONG ll) { return WriteRaw(&ll, 8); }
    CArchive& operator<<(ULONGLONG ull) { return WriteRaw(&ull, 8); }

    CArchive& operator>>(BYTE& by) { return ReadRaw(&by, 1); }
    CArchive& operator>>(WORD& w) { return ReadRaw(&w, 2); }
    CArchive& operator>>(LONG& l) { return ReadRaw(&l, 4); }
    CArchive& operator>>(DWORD& dw) { return ReadRaw(&dw, 4); }
    CArchive& operator>>(int& i) { return ReadRaw(&i, 4); }
    CArchive& operator>>(unsigned& u) { return ReadRaw(&u, 4); }
    CArchive& operator>>(short& s) { return ReadRaw(&s, 2); }
    CArchive& operator>>(char& ch) { return ReadRaw(&ch, 1); }
    CArchive& operator>>(wchar_t& ch) { return ReadRaw(&ch, 2); }
    CArchive& operator>>(bool& b)
    {
        BYTE by;
        ReadRaw(&by, 1);
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(float& f) { return ReadRaw(&f, 4); }
    CArchive& operator>>(double& d) { return ReadRaw(&d, 8); }
    CArchive& operator>>(LONGLONG& ll) { return ReadRaw(&ll, 8); }
    CArchive& operator>>(ULONGLONG& ull) { return ReadRaw(&ull, 8); }

    // Unused by the stream itself; objects may keep their own state here.
    CObject* m_pDocument = nullptr;

private:
    CArchive& WriteRaw(const void* p, UINT n);
    CArchive& ReadRaw(void* p, UINT n);  // all n bytes or endOfFile
    void FillBuffer();
    LPCTSTR ArchiveName() const;

    CFile* m_pFile;
    UINT m_nMode;
    BYTE* m_lpBufStart;
    UINT m_nBufSize;
    BOOL m_bUserBuf;
    UINT m_nCur = 0;   // next byte in the buffer
    UINT m_nFill = 0;  // bytes held (loading) or written so far (storing)
    BOOL m_bEof = FALSE;
};

CArchive& AFXAPI operator<<(CArchive& ar, const CString& str);
CArchive& AFXAPI operator>>(CArchive& ar, CString& str);
