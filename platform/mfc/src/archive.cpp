// CArchive: a buffered stream over CFile with the class library's byte format.
#include "afx.h"

#include <string.h>

#include <vector>

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile),
      m_nMode(nMode),
      m_lpBufStart(NULL),
      m_nBufSize(0),
      m_bUserBuf(FALSE)
{
    if (!pFile)
        AfxThrowInvalidArgException();
    if (nBufSize < 16)
        nBufSize = 4096;
    m_nBufSize = (UINT)nBufSize;
    if (lpBuf) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
        m_bUserBuf = TRUE;
    } else {
        m_lpBufStart = new BYTE[m_nBufSize];
    }
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        // A destructor must not throw; callers that care call Close() themselves.
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

LPCTSTR CArchive::ArchiveName() const { return m_pFile ? (LPCTSTR)m_pFile->GetFilePath() : L""; }

void CArchive::Abort()
{
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    m_lpBufStart = NULL;
    m_pFile = NULL;
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    Flush();
    m_pFile = NULL;
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring()) {
        if (m_nFill)
            m_pFile->Write(m_lpBufStart, m_nFill);
        m_nFill = 0;
        m_pFile->Flush();
    } else {
        // Give back what was read ahead, so the file stands where reading stopped.
        if (m_nCur < m_nFill)
            m_pFile->Seek(-(LONGLONG)(m_nFill - m_nCur), CFile::current);
        m_nCur = m_nFill = 0;
        m_bEof = FALSE;
    }
}

void CArchive::FillBuffer()
{
    m_nCur = 0;
    m_nFill = m_bEof ? 0 : m_pFile->Read(m_lpBufStart, m_nBufSize);
    if (m_nFill == 0)
        m_bEof = TRUE;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, ArchiveName());
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        if (m_nCur == m_nFill) {
            FillBuffer();
            if (m_nFill == 0)
                break;
        }
        UINT n = m_nFill - m_nCur;
        if (n > nMax - nDone)
            n = nMax - nDone;
        memcpy(out + nDone, m_lpBufStart + m_nCur, n);
        m_nCur += n;
        nDone += n;
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, ArchiveName());
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        if (m_nFill == m_nBufSize) {
            m_pFile->Write(m_lpBufStart, m_nFill);
            m_nFill = 0;
        }
        UINT n = m_nBufSize - m_nFill;
        if (n > nMax)
            n = nMax;
        memcpy(m_lpBufStart + m_nFill, in, n);
        m_nFill += n;
        in += n;
        nMax -= n;
    }
}

CArchive& CArchive::WriteRaw(const void* p, UINT n)
{
    Write(p, n);
    return *this;
}

CArchive& CArchive::ReadRaw(void* p, UINT n)
{
    if (Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile, ArchiveName());
    return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF;
        *this << (DWORD)dwCount;
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

CArchive& operator<<(CArchive& ar, const CString& str)
{
    DWORD n = (DWORD)str.GetLength();
    ar << (BYTE)0xFF << (WORD)0xFFFE;
    if (n < 0xFF) {
        ar << (BYTE)n;
    } else if (n < 0xFFFE) {
        ar << (BYTE)0xFF << (WORD)n;
    } else {
        ar << (BYTE)0xFF << (WORD)0xFFFF << n;
    }
    ar.Write((LPCWSTR)str, n * sizeof(WCHAR));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& str)
{
    bool bUnicode = false;
    ULONGLONG nLength;
    BYTE b;
    ar >> b;
    for (;;) {
        if (b < 0xFF) {
            nLength = b;
            break;
        }
        WORD w;
        ar >> w;
        if (w == 0xFFFE) {
            // A second Unicode marker is no string this format knows.
            if (bUnicode)
                AfxThrowArchiveException(CArchiveException::badFormat);
            bUnicode = true;
            ar >> b;
            continue;
        }
        if (w < 0xFFFF) {
            nLength = w;
            break;
        }
        DWORD dw;
        ar >> dw;
        if (dw < 0xFFFFFFFF) {
            nLength = dw;
        } else {
            ar >> nLength;
        }
        break;
    }
    // A CString holds at most INT_MAX characters; a longer length is damage.
    if (nLength > 0x7FFFFFF0ULL)
        AfxThrowArchiveException(CArchiveException::badFormat);

    // Read in slices, so a damaged length runs into the end of the file
    // instead of asking for gigabytes first.
    const UINT kSlice = 64 * 1024;
    CString result;
    std::vector<BYTE> bytes;
    ULONGLONG nLeft = nLength;
    while (nLeft > 0) {
        UINT nChars = nLeft > kSlice ? kSlice : (UINT)nLeft;
        if (bUnicode) {
            CString part;
            LPWSTR p = part.GetBuffer((int)nChars);
            UINT nGot = ar.Read(p, nChars * sizeof(WCHAR));
            if (nGot != nChars * sizeof(WCHAR))
                AfxThrowArchiveException(CArchiveException::endOfFile,
                                         ar.GetFile() ? (LPCTSTR)ar.GetFile()->GetFilePath() : NULL);
            part.ReleaseBuffer((int)nChars);
            result += part;
        } else {
            size_t nOld = bytes.size();
            bytes.resize(nOld + nChars);
            if (ar.Read(bytes.data() + nOld, nChars) != nChars)
                AfxThrowArchiveException(CArchiveException::endOfFile,
                                         ar.GetFile() ? (LPCTSTR)ar.GetFile()->GetFilePath() : NULL);
        }
        nLeft -= nChars;
    }
    if (!bUnicode && !bytes.empty()) {
        int nWide = MultiByteToWideChar(CP_ACP, 0, (LPCSTR)bytes.data(), (int)bytes.size(), NULL, 0);
        LPWSTR p = result.GetBuffer(nWide);
        MultiByteToWideChar(CP_ACP, 0, (LPCSTR)bytes.data(), (int)bytes.size(), p, nWide);
        result.ReleaseBuffer(nWide);
    }
    str = std::move(result);
    return ar;
}
