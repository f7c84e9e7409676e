// Run-time classes, the exception family and the resource module.
#include "afx.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() { return m_pfnCreateObject ? m_pfnCreateObject() : NULL; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszCondition)
{
    char text[1024];
    snprintf(text, sizeof text, "ASSERT failed: %s(%d): %s\n", lpszFileName, nLine, lpszCondition);
    OutputDebugStringA(text);
    fputs(text, stderr);
    fflush(stderr);
    // No message box to wait for and no unwinding: the program stops at the fault.
    _exit(3);
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine)
{
    if (!pOb)
        AfxAssertFailedLine(lpszFileName, nLine, "ASSERT_VALID of a NULL object");
    pOb->AssertValid();
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const
{
    WCHAR szMessage[512];
    CString text;
    if (GetErrorMessage(szMessage, 512))
        text = szMessage;
    else if (nMessageID)
        text.LoadString(nMessageID);
    if (text.IsEmpty())
        text = L"An unsupported operation was attempted.";
    return ::MessageBoxW(::GetActiveWindow(), text, NULL, nType);
}

static BOOL CopyMessage(LPCWSTR text, LPTSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return FALSE;
    lstrcpynW(lpszError, text, (int)nMaxError);
    return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage(L"Out of memory.", lpszError, nMaxError);
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

// File and archive exceptions.

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    static const LPCWSTR causes[] = {
        L"No error occurred.",
        L"An unspecified error occurred.",
        L"was not found.",
        L"contains an incorrect path.",
        L"could not be opened because there are too many open files.",
        L"Access to the file was denied.",
        L"An incorrect file handle was used.",
        L"The current working directory cannot be removed.",
        L"There are no more directory entries.",
        L"An error occurred while setting the file pointer.",
        L"A hardware I/O error occurred.",
        L"A sharing violation occurred.",
        L"A locking violation occurred.",
        L"The disk is full.",
        L"An attempt was made to access beyond the end of the file.",
    };
    LPCWSTR cause = m_cause >= 0 && m_cause <= endOfFile ? causes[m_cause] : causes[genericException];
    CString text;
    if (m_strFileName.IsEmpty())
        text = cause;
    else
        text.Format(L"%s: %s", (LPCWSTR)m_strFileName, cause);
    return CopyMessage(text, lpszError, nMaxError);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    static const LPCWSTR causes[] = {
        L"No error occurred.",
        L"An unexpected error occurred while reading or writing the file.",
        L"Tried to write to an archive opened for loading.",
        L"An attempt was made to access beyond the end of the file.",
        L"Tried to read from an archive opened for storing.",
        L"The file has a bad format.",
        L"The file contains an unexpected object.",
        L"The file contains an unknown schema.",
        L"The archive buffer is full.",
    };
    LPCWSTR cause = m_cause >= 0 && m_cause <= bufferFull ? causes[m_cause] : causes[genericException];
    CString text;
    if (m_strFileName.IsEmpty())
        text = cause;
    else
        text.Format(L"%s: %s", (LPCWSTR)m_strFileName, cause);
    return CopyMessage(text, lpszError, nMaxError);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// The resource module defaults to the program itself.

static HINSTANCE g_hInstResource = NULL;
static HINSTANCE g_hInstance = NULL;

HINSTANCE AfxGetResourceHandle() { return g_hInstResource ? g_hInstResource : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_hInstResource = hInstResource; }

HINSTANCE AfxGetInstanceHandle() { return g_hInstance ? g_hInstance : ::GetModuleHandleW(NULL); }

void AfxSetInstanceHandle(HINSTANCE hInstance) { g_hInstance = hInstance; }
