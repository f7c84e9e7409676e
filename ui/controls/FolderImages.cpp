#include "FolderImages.h"

#include "ProgramStart.h"

#include <commctrl.h>
#include <shellapi.h>
#include <map>
#include <vector>

namespace {

struct FOLDERIMAGES {
    HIMAGELIST hSmall = NULL, hLarge = NULL;
    CString strMyDocuments, strMyMusic, strProgramFiles, strAppData, strWindows;
    std::map<CString, int> mapExtensions;  // exact, case-sensitive keys
};

FOLDERIMAGES& Images()
{
    static FOLDERIMAGES s;
    return s;
}

// 16x16 and 32x32 resource ids of each standard picture, by index.
const UINT kStandard[FTI_STANDARD_COUNT][2] = {
    {IDI_FT_UNKNOWN_16, IDI_FT_UNKNOWN_32},
    {IDI_FT_FOLDER_16, IDI_FT_FOLDER_32},
    {IDI_FT_FOLDER_SELECTED_16, IDI_FT_FOLDER_SELECTED_32},
    {IDI_FT_MY_DOCUMENTS_16, IDI_FT_MY_DOCUMENTS_32},
    {IDI_FT_MY_MUSIC_16, IDI_FT_MY_MUSIC_32},
    {IDI_FT_MY_PICTURES_16, IDI_FT_MY_PICTURES_32},
    {IDI_FT_WINDOWS_16, IDI_FT_WINDOWS_32},
    {IDI_FT_MY_VIDEOS_16, IDI_FT_MY_VIDEOS_32},
    {IDI_FT_PROGRAM_FILES_16, IDI_FT_PROGRAM_FILES_32},
    {IDI_FT_APPLICATION_DATA_16, IDI_FT_APPLICATION_DATA_32},
    {IDI_FT_TEMPLATES_16, IDI_FT_TEMPLATES_32},
    {IDI_FT_ROOT_16, IDI_FT_ROOT_32},
    {IDI_FT_ROOT_SELECTED_16, IDI_FT_ROOT_SELECTED_32},
};

// Adds the icon, or an empty picture in its place when there is none.
int AddOrBlank(HIMAGELIST hList, HICON hIcon, int nSize)
{
    int nImage = hIcon ? ImageList_AddIcon(hList, hIcon) : -1;
    if (nImage < 0) {
        const std::vector<BYTE> andMask(nSize * nSize / 8, 0xFF), xorMask(nSize * nSize / 8, 0);
        HICON hBlank = CreateIcon(NULL, nSize, nSize, 1, 1, andMask.data(), xorMask.data());
        nImage = ImageList_AddIcon(hList, hBlank);
        DestroyIcon(hBlank);
    }
    return nImage;
}

// One picture to each list, so that an index names the same picture in both;
// the lists keep copies, the given icons are released.
int AddPicture(HICON hSmall, HICON hLarge)
{
    FOLDERIMAGES& s = Images();
    int nImage = AddOrBlank(s.hSmall, hSmall, 16);
    AddOrBlank(s.hLarge, hLarge, 32);
    for (HICON h : {hSmall, hLarge})
        if (h)
            DestroyIcon(h);
    return nImage < 0 ? FTI_UNKNOWN : nImage;
}

void ReadSpecialFolders()
{
    FOLDERIMAGES& s = Images();
    s.strMyDocuments = GetSpecialFolder(CSIDL_PERSONAL);
    s.strMyMusic = GetSpecialFolder(CSIDL_MYMUSIC);
    s.strProgramFiles = GetSpecialFolder(CSIDL_PROGRAM_FILES);
    s.strAppData = GetSpecialFolder(CSIDL_APPDATA);
    s.strWindows = GetWindowsFolder();
}

void LoadFolderImages()
{
    HINSTANCE hRes = AfxGetResourceHandle();
    for (const UINT* ids : kStandard) {
        HICON hSmall = (HICON)LoadImageW(hRes, MAKEINTRESOURCEW(ids[0]), IMAGE_ICON, 16, 16, 0);
        HICON hLarge = (HICON)LoadImageW(hRes, MAKEINTRESOURCEW(ids[1]), IMAGE_ICON, 32, 32, 0);
        AddPicture(hSmall, hLarge);
    }
}

CString GetExtension(const CString& strPath)
{
    int nDot = strPath.ReverseFind(L'.');
    return nDot < 0 ? CString() : strPath.Mid(nDot);
}

void CacheExtension(const CString& strExt, int nImage) { Images().mapExtensions[strExt] = nImage; }

// A shortcut to a shortcut is followed this far, so a loop ends.
const int kMaxShortcutHops = 8;

int FileImage(LPCWSTR pszPath, DWORD dwOptions, int nHops)
{
    CString strExt = GetExtension(pszPath);
    if (strExt.IsEmpty())
        return FTI_UNKNOWN;
    if (strExt.CompareNoCase(L".lnk") == 0) {
        WCHAR szTarget[MAX_PATH + 1] = L"";
        if (nHops >= kMaxShortcutHops || !SHGetShortcutTarget(pszPath, szTarget, MAX_PATH))
            return FTI_UNKNOWN;
        CString strTarget(szTarget);
        // The target is stored quoted; an unquoted one is taken as it stands.
        if (strTarget.GetLength() >= 2 && strTarget[0] == L'"' && strTarget[strTarget.GetLength() - 1] == L'"')
            strTarget = strTarget.Mid(1, strTarget.GetLength() - 2);
        return FileImage(strTarget, dwOptions, nHops + 1);
    }
    auto it = Images().mapExtensions.find(strExt);
    if (it != Images().mapExtensions.end())
        return it->second;
    return GetRegisteredFileImage(pszPath, strExt, dwOptions);
}

}  // namespace

void InitFolderImages()
{
    FOLDERIMAGES& s = Images();
    if (s.hSmall)
        return;
    s.hSmall = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 150, 10);
    s.hLarge = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 150, 10);
    ReadSpecialFolders();
    LoadFolderImages();
}

HIMAGELIST GetFolderImageList(BOOL bSmall) { return bSmall ? Images().hSmall : Images().hLarge; }

int GetFolderImage(LPCWSTR pszLocation, BOOL bSelected, DWORD dwOptions)
{
    const int nPlain = bSelected ? FTI_FOLDER_SELECTED : FTI_FOLDER;
    if (!(dwOptions & FTO_SPECIAL_FOLDERS))
        return nPlain;
    CString strPath(pszLocation);
    if (strPath.GetLength() > 1 && strPath[strPath.GetLength() - 1] == L'\\')
        strPath = strPath.Left(strPath.GetLength() - 1);
    const FOLDERIMAGES& s = Images();
    CString strPictures, strVideos, strTemplates;
    strPictures.Format(L"%s\\My Pictures", (LPCWSTR)s.strMyDocuments);
    strVideos.Format(L"%s\\My Videos", (LPCWSTR)s.strMyDocuments);
    strTemplates.Format(L"%s\\Templates", (LPCWSTR)s.strMyDocuments);
    const struct {
        const CString& strFolder;
        int nImage;
    } special[] = {
        {s.strProgramFiles, FTI_PROGRAM_FILES},
        {s.strWindows, FTI_WINDOWS},
        {s.strMyMusic, FTI_MY_MUSIC},
        {s.strAppData, FTI_APPLICATION_DATA},
        {s.strMyDocuments, FTI_MY_DOCUMENTS},
        {strPictures, FTI_MY_PICTURES},
        {strVideos, FTI_MY_VIDEOS},
        {strTemplates, FTI_TEMPLATES},
    };
    for (const auto& sf : special)
        if (!sf.strFolder.IsEmpty() && strPath.CompareNoCase(sf.strFolder) == 0)
            return sf.nImage;
    return nPlain;
}

int GetFileImage(LPCWSTR pszPath, DWORD dwOptions) { return FileImage(pszPath, dwOptions, 0); }

int GetRegisteredFileImage(LPCWSTR pszPath, LPCWSTR pszExt, DWORD dwOptions)
{
    CString strClass, strLocation;
    if (!ReadRegString(strClass, pszExt, L"", HKEY_CLASSES_ROOT) || strClass.IsEmpty())
        return FTI_UNKNOWN;
    if (!ReadRegString(strLocation, strClass + L"\\DefaultIcon", L"", HKEY_CLASSES_ROOT) || strLocation.IsEmpty())
        return FTI_UNKNOWN;
    CString strIconFile;
    int nIndex = 0;
    BOOL bCache;
    if (strLocation == L"%1") {
        // Each such file carries its own icon.
        strIconFile = pszPath;
        bCache = FALSE;
    } else {
        int nComma = strLocation.Find(L',');
        if (nComma < 0)
            return FTI_UNKNOWN;
        strIconFile = strLocation.Left(nComma);
        if (swscanf(strLocation.Mid(nComma + 1), L"%d", &nIndex) != 1)
            nIndex = 0;
        bCache = TRUE;
    }
    HICON hLarge = NULL, hSmall = NULL;
    if (ExtractIconExW(strIconFile, nIndex, &hLarge, &hSmall, 1) == 0 || (!hLarge && !hSmall))
        return GetShellFileImage(pszPath, pszExt, dwOptions);
    HICON hForSmall = hSmall ? hSmall : hLarge;
    HICON hForLarge = (dwOptions & FTO_SMALL_ICONS) ? hForSmall : (hLarge ? hLarge : hSmall);
    int nImage = AddPicture(CopyIcon(hForSmall), CopyIcon(hForLarge));
    for (HICON h : {hSmall, hLarge})
        if (h)
            DestroyIcon(h);
    if (bCache)
        CacheExtension(pszExt, nImage);
    return nImage;
}

int GetShellFileImage(LPCWSTR pszPath, LPCWSTR pszExt, DWORD dwOptions)
{
    SHFILEINFOW sfi = {};
    HIMAGELIST hSys = (HIMAGELIST)SHGetFileInfo(pszPath, 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (!hSys)
        return FTI_UNKNOWN;
    HICON hSmall = ImageList_GetIcon(hSys, sfi.iIcon, ILD_NORMAL);
    if (!hSmall)
        return FTI_UNKNOWN;
    HICON hLarge = NULL;
    if (!(dwOptions & FTO_SMALL_ICONS)) {
        SHFILEINFOW sfiLarge = {};
        HIMAGELIST hSysLarge =
            (HIMAGELIST)SHGetFileInfo(pszPath, 0, &sfiLarge, sizeof sfiLarge, SHGFI_SYSICONINDEX | SHGFI_LARGEICON);
        if (hSysLarge)
            hLarge = ImageList_GetIcon(hSysLarge, sfiLarge.iIcon, ILD_NORMAL);
    }
    int nImage = AddPicture(hSmall, hLarge ? hLarge : CopyIcon(hSmall));
    if (_wcsicmp(pszExt, L".exe") != 0)
        CacheExtension(pszExt, nImage);
    return nImage;
}

BOOL ReadRegString(CString& str, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    HKEY hKey;
    if (RegOpenKeyExW(hRoot, pszKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    // One character more than the buffer's bytes hold, so the text is always ended.
    WCHAR buf[4096 / sizeof(WCHAR) + 1] = L"";
    DWORD cb = 4096, dwType = 0;
    LONG lResult = RegQueryValueExW(hKey, pszValue, NULL, &dwType, (LPBYTE)buf, &cb);
    RegCloseKey(hKey);
    // Only a text is taken: the bytes of any other type are no string.
    if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return FALSE;
    str = buf;
    return TRUE;
}

void GetFolderTreeRootName(CString& str)
{
    if (!ReadRegString(str, L"Ident", L"Name", HKEY_LOCAL_MACHINE) || str.IsEmpty())
        str = L"My Device";
}
