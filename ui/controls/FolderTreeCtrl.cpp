#include "FolderTreeCtrl.h"

#include "FolderImages.h"

#include <ce/fs.h>

IMPLEMENT_DYNAMIC(CFolderTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CFolderTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelChanged)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Nested wait cursor: the outermost level shows it and puts the old one back.
class CWaitLevel {
public:
    CWaitLevel()
    {
        if (s_nLevel++ == 0)
            s_hOld = SetCursor(LoadCursor(NULL, IDC_WAIT));
    }
    ~CWaitLevel()
    {
        if (--s_nLevel == 0)
            SetCursor(s_hOld);
    }

private:
    static int s_nLevel;
    static HCURSOR s_hOld;
};
int CWaitLevel::s_nLevel = 0;
HCURSOR CWaitLevel::s_hOld = NULL;

// Pieces of a path between backslashes, trimmed of blanks; the text before the
// first backslash is the first piece.
std::vector<CString> SplitPath(CString strPath)
{
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != L'\\')
        strPath += L'\\';
    std::vector<CString> arrTokens;
    int nStart = 0;
    for (int nEnd; (nEnd = strPath.Find(L'\\', nStart)) >= 0; nStart = nEnd + 1) {
        CString strToken = strPath.Mid(nStart, nEnd - nStart);
        strToken.Trim(L" \t\\");
        arrTokens.push_back(strToken);
    }
    return arrTokens;
}

}  // namespace

CString AddBackslash(LPCWSTR psz)
{
    CString str(psz);
    if (!str.IsEmpty() && str[str.GetLength() - 1] != L'\\')
        str += L'\\';
    return str;
}

CString AppendPath(LPCWSTR pszFolder, LPCWSTR pszName) { return AddBackslash(pszFolder) + pszName; }

CString RemoveBackslash(LPCWSTR psz)
{
    CString str(psz);
    if (str.GetLength() > 1 && str[str.GetLength() - 1] == L'\\')
        str = str.Left(str.GetLength() - 1);
    return str;
}

void EnumFolder(LPCWSTR pszFolder, LPCWSTR pszPattern, IEnumFS* pReceiver, BOOL bRecurse)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(AppendPath(pszFolder, pszPattern), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0)
            continue;
        if (!pReceiver->EnumItem(&fd, pszFolder))
            break;
        if (bRecurse && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            EnumFolder(AppendPath(pszFolder, fd.cFileName), pszPattern, pReceiver, TRUE);
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
}

CFolderTreeCtrl::CFolderTreeCtrl(const DWORD* pdwOptions)
    : m_pSink(nullptr),
      m_pdwOptions(pdwOptions),
      m_bNotify(FALSE),
      m_hRoot(NULL),
      m_hCurrent(NULL)
{
}

CFolderTreeCtrl::~CFolderTreeCtrl() = default;

BOOL CFolderTreeCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_TOPMOST;
    return CTreeCtrl::PreCreateWindow(cs);
}

void CFolderTreeCtrl::SetSink(IFolderTreeSink* pSink)
{
    m_pSink = pSink;
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)GetFolderImageList(*m_pdwOptions & FTO_SMALL_ICONS));
    FillRoot();
}

FOLDERTREEITEM* CFolderTreeCtrl::Record(HTREEITEM hItem) const
{
    return hItem ? (FOLDERTREEITEM*)GetItemData(hItem) : nullptr;
}

const FOLDERTREEITEM* CFolderTreeCtrl::GetRecord(HTREEITEM hItem) const { return Record(hItem); }

BOOL CFolderTreeCtrl::PassesFolderFilter(const WIN32_FIND_DATAW& fd) const
{
    const DWORD dwOptions = *m_pdwOptions, dwAttr = fd.dwFileAttributes;
    if (!(dwAttr & FILE_ATTRIBUTE_DIRECTORY) && !(dwOptions & FTO_FILES))
        return FALSE;
    const struct {
        DWORD dwAttribute, dwOption;
    } kFilters[] = {
        {FILE_ATTRIBUTE_SYSTEM, FTO_SYSTEM},
        {FILE_ATTRIBUTE_HIDDEN, FTO_HIDDEN},
        {FILE_ATTRIBUTE_INROM, FTO_INROM},
        {FILE_ATTRIBUTE_READONLY, FTO_READONLY},
    };
    for (const auto& f : kFilters)
        if ((dwAttr & f.dwAttribute) && !(dwOptions & f.dwOption))
            return FALSE;
    return TRUE;
}

BOOL CFolderTreeCtrl::IsFolderEmpty(LPCWSTR pszPattern) const
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(pszPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL bEmpty = TRUE;
    do {
        if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0 && PassesFolderFilter(fd))
            bEmpty = FALSE;
    } while (bEmpty && FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return bEmpty;
}

CString CFolderTreeCtrl::GetTreeDisplayName(LPCWSTR pszName) const
{
    CString strName(pszName);
    if (*m_pdwOptions & FTO_SHOW_EXTENSIONS)
        return strName;
    int nDot = strName.Find(L'.');
    return nDot > 0 ? strName.Left(nDot) : strName;
}

BOOL CFolderTreeCtrl::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (!PassesFolderFilter(*pFindData))
        return TRUE;
    auto pRecord = std::make_unique<FOLDERTREEITEM>();
    FOLDERTREEITEM* p = pRecord.get();
    p->bLoaded = FALSE;
    p->hPlaceholder = NULL;
    BOOL bHasContent = FALSE;
    if (pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        p->dwType = FTI_TYPE_FOLDER;
        p->strDisplayName = pFindData->cFileName;
        p->strPath = AppendPath(pszFolder, pFindData->cFileName);
        p->strName = pFindData->cFileName;
        bHasContent = !IsFolderEmpty(AppendPath(p->strPath, L"*.*"));
        p->nImage = GetFolderImage(p->strPath, FALSE, *m_pdwOptions);
        p->nSelectedImage = GetFolderImage(p->strPath, TRUE, *m_pdwOptions);
    } else {
        p->dwType = FTI_TYPE_FILE;
        p->strDisplayName = GetTreeDisplayName(pFindData->cFileName);
        p->strPath = pszFolder;
        p->strName = pFindData->cFileName;
        p->nImage = p->nSelectedImage = GetFileImage(AppendPath(pszFolder, pFindData->cFileName), *m_pdwOptions);
    }
    m_mapRecords[p] = std::move(pRecord);
    InsertTreeItem(p, bHasContent);
    return TRUE;
}

HTREEITEM CFolderTreeCtrl::InsertTreeItem(FOLDERTREEITEM* pRecord, BOOL bHasContent)
{
    TVINSERTSTRUCTW tvis = {};
    tvis.hParent = m_hCurrent;
    tvis.hInsertAfter = TVI_LAST;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    tvis.item.pszText = const_cast<LPWSTR>((LPCWSTR)pRecord->strDisplayName);
    tvis.item.iImage = pRecord->nImage;
    tvis.item.iSelectedImage = pRecord->nSelectedImage;
    tvis.item.lParam = (LPARAM)pRecord;
    HTREEITEM hItem = InsertItem(&tvis);
    if (hItem && bHasContent)
        AddPlaceholder(hItem, pRecord);
    return hItem;
}

// An empty child that gives a folder not yet read its expand button.
void CFolderTreeCtrl::AddPlaceholder(HTREEITEM hItem, FOLDERTREEITEM* pRecord)
{
    pRecord->hPlaceholder = InsertItem(L"", 0, 0, hItem);
}

void CFolderTreeCtrl::SortChildrenOf(HTREEITEM hItem)
{
    TVSORTCB sort = {hItem, CompareItems, (LPARAM)this};
    SortChildrenCB(&sort);
}

int CALLBACK CFolderTreeCtrl::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const FOLDERTREEITEM* a = (const FOLDERTREEITEM*)lParam1;
    const FOLDERTREEITEM* b = (const FOLDERTREEITEM*)lParam2;
    const CFolderTreeCtrl* pTree = (const CFolderTreeCtrl*)lParamSort;
    if (!a || !b)
        return 0;
    const BOOL bFolderA = a->dwType == FTI_TYPE_FOLDER, bFolderB = b->dwType == FTI_TYPE_FOLDER;
    if (bFolderA != bFolderB)
        return bFolderA ? -1 : 1;
    return (*pTree->m_pdwOptions & FTO_SORT_NOCASE) ? a->strDisplayName.CompareNoCase(b->strDisplayName)
                                                    : a->strDisplayName.Compare(b->strDisplayName);
}

void CFolderTreeCtrl::FillRoot()
{
    CString strRootName;
    GetFolderTreeRootName(strRootName);
    auto pRecord = std::make_unique<FOLDERTREEITEM>();
    FOLDERTREEITEM* p = pRecord.get();
    p->dwType = FTI_TYPE_FOLDER;
    p->nImage = FTI_ROOT;
    p->nSelectedImage = FTI_ROOT_SELECTED;
    p->strDisplayName = strRootName;
    p->bLoaded = TRUE;
    p->hPlaceholder = NULL;
    p->strPath = L"\\";
    p->strName = strRootName;
    m_mapRecords[p] = std::move(pRecord);
    m_hRoot = InsertItem(strRootName, FTI_ROOT, FTI_ROOT_SELECTED);
    SetItemData(m_hRoot, (DWORD_PTR)p);
    SetRedraw(FALSE);
    m_hCurrent = m_hRoot;
    EnumFolder(L"\\", L"*.*", this, FALSE);
    SortChildrenOf(m_hRoot);
    SetRedraw(TRUE);
    Invalidate();
    Expand(m_hRoot, TVE_EXPAND);
    SelectItem(m_hRoot);
}

void CFolderTreeCtrl::FillFolder(HTREEITEM hItem, FOLDERTREEITEM* pRecord)
{
    m_hCurrent = hItem;
    // The folder itself may be gone, or filtered out, since it was listed.
    if (IsFolderEmpty(RemoveBackslash(pRecord->strPath)) && pRecord->strPath != L"\\") {
        TVITEMW tvi = {};
        tvi.mask = TVIF_CHILDREN;
        tvi.hItem = hItem;
        tvi.cChildren = 0;
        SendMessage(TVM_SETITEMW, 0, (LPARAM)&tvi);
        return;
    }
    EnumFolder(pRecord->strPath, L"*.*", this, FALSE);
    SortChildrenOf(hItem);
}

void CFolderTreeCtrl::LoadChildren(HTREEITEM hItem)
{
    FOLDERTREEITEM* pRecord = Record(hItem);
    if (!pRecord || pRecord->bLoaded)
        return;
    CWaitLevel wait;
    SetRedraw(FALSE);
    if (pRecord->hPlaceholder) {
        DeleteItem(pRecord->hPlaceholder);
        pRecord->hPlaceholder = NULL;
    }
    if (pRecord->dwType == FTI_TYPE_FOLDER)
        FillFolder(hItem, pRecord);
    pRecord->bLoaded = TRUE;
    SetRedraw(TRUE);
    Invalidate();
}

void CFolderTreeCtrl::DeleteItemAndRecord(HTREEITEM hItem)
{
    FOLDERTREEITEM* pRecord = Record(hItem);
    DeleteItem(hItem);
    if (pRecord)
        m_mapRecords.erase(pRecord);
}

void CFolderTreeCtrl::DeleteSubtree(HTREEITEM hItem)
{
    for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetChildItem(hItem)) {
        DeleteSubtree(hChild);
        DeleteItemAndRecord(hChild);
    }
}

void CFolderTreeCtrl::OnCollapse(HTREEITEM hItem)
{
    FOLDERTREEITEM* pRecord = Record(hItem);
    if (!pRecord || pRecord->dwType != FTI_TYPE_FOLDER || !pRecord->bLoaded)
        return;
    SetRedraw(FALSE);
    DeleteSubtree(hItem);
    pRecord->hPlaceholder = NULL;
    AddPlaceholder(hItem, pRecord);
    pRecord->bLoaded = FALSE;
    SetRedraw(TRUE);
    Invalidate();
}

void CFolderTreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWW* pnm = (NMTREEVIEWW*)pNMHDR;
    HTREEITEM hItem = pnm->itemNew.hItem;
    if (pnm->action & TVE_EXPAND)
        LoadChildren(hItem);
    else if (pnm->action & TVE_COLLAPSE)
        OnCollapse(hItem);
    if (*m_pdwOptions & FTO_EXPAND_SELECTS)
        SelectItem(hItem);
    *pResult = 0;
}

void CFolderTreeCtrl::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWW* pnm = (NMTREEVIEWW*)pNMHDR;
    *pResult = 0;
    m_hCurrent = pnm->itemNew.hItem;
    FOLDERTREEITEM* pRecord = Record(m_hCurrent);
    if (!pRecord || !m_bNotify || !m_pSink)
        return;
    if (*m_pdwOptions & FTO_FILES) {
        if (pRecord->dwType == FTI_TYPE_FILE)
            m_pSink->OnFileSelected(AppendPath(pRecord->strPath, pRecord->strName));
    } else if (pRecord->dwType == FTI_TYPE_FOLDER) {
        m_pSink->OnFolderSelected(pRecord->strPath);
    }
}

HTREEITEM CFolderTreeCtrl::FindChild(HTREEITEM hItem, const CString& strToken) const
{
    if (strToken.IsEmpty())
        return NULL;
    for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetNextSiblingItem(hChild)) {
        const FOLDERTREEITEM* p = Record(hChild);
        if (p && p->dwType == FTI_TYPE_FOLDER && p->strName.CompareNoCase(strToken) == 0)
            return hChild;
    }
    return NULL;
}

HTREEITEM CFolderTreeCtrl::FindChildLoaded(HTREEITEM hItem, const CString& strToken)
{
    FOLDERTREEITEM* pRecord = Record(hItem);
    if (!pRecord || pRecord->dwType != FTI_TYPE_FOLDER)
        return NULL;
    if (!pRecord->bLoaded) {
        LoadChildren(hItem);
        Expand(hItem, TVE_EXPAND);
    }
    return FindChild(hItem, strToken);
}

HTREEITEM CFolderTreeCtrl::FindPath(LPCWSTR pszPath)
{
    if (wcscmp(pszPath, L"\\") == 0)
        return m_hRoot;
    std::vector<CString> arrTokens = SplitPath(RemoveBackslash(pszPath));
    HTREEITEM hItem = m_hRoot;
    // The text before the leading backslash names no folder.
    for (size_t i = 1; i < arrTokens.size() && hItem; i++)
        hItem = FindChildLoaded(hItem, arrTokens[i]);
    return hItem;
}

BOOL CFolderTreeCtrl::SelectPath(LPCWSTR pszPath)
{
    HTREEITEM hItem = FindPath(pszPath);
    if (!hItem)
        return FALSE;
    LoadChildren(hItem);
    Expand(hItem, TVE_EXPAND);
    SelectItem(hItem);
    return TRUE;
}

void CFolderTreeCtrl::OnDestroy()
{
    DeleteAllItems();
    m_mapRecords.clear();
    m_hRoot = m_hCurrent = NULL;
    CTreeCtrl::OnDestroy();
}
