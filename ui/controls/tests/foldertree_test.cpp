// The folder picker inside a device: what its tree lists under each option,
// what a pick reports, how paths are found, and the pictures of folders and
// file types.
#include <gtest/gtest.h>

#include "FolderImages.h"
#include "FolderTreeCombo.h"
#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <afxwin.h>
#include <ce/fs.h>
#include <set>
#include <string>
#include <vector>

namespace {

const UINT IDD_PICKER = 710, IDC_PICKER = 1001;
const DWORD kNoExtensions = FTO_DEFAULT & ~FTO_SHOW_EXTENSIONS;

class CPickerDlg : public CDialog {
public:
    CPickerDlg() : CDialog(IDD_PICKER, NULL) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_combo.SubclassDlgItem(IDC_PICKER, this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_PICKER && HIWORD(wParam) == CBN_EDITCHANGE)
            m_arrChanged.push_back((LPCWSTR)m_combo.GetPath());
        return CDialog::OnCommand(wParam, lParam);
    }
    CFolderTreeCombo m_combo;
    std::vector<std::wstring> m_arrChanged;
};

void MakeFolder(const std::wstring& path, DWORD dwAttributes = 0)
{
    CreateDirectoryW(path.c_str(), NULL);
    if (dwAttributes)
        SetFileAttributesW(path.c_str(), dwAttributes);
}

void MakeFile(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CloseHandle(h);
}

class FolderPicker : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MakeFolder(L"\\ft");
        MakeFolder(L"\\ft\\plain");
        MakeFolder(L"\\ft\\hidden", FILE_ATTRIBUTE_HIDDEN);
        MakeFolder(L"\\ft\\sys", FILE_ATTRIBUTE_SYSTEM);
        MakeFolder(L"\\ft\\Zeta");
        MakeFolder(L"\\ft\\alpha");
        MakeFolder(L"\\ft\\alpha\\inner");
        MakeFile(L"\\ft\\a.txt");
        MakeFile(L"\\ft\\report.old.txt");
    }
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(IDD_PICKER, NULL)); }
    void TearDown() override { m_dlg.DestroyWindow(); }

    CFolderTreeCtrl& Tree()
    {
        CFolderTreeCtrl* p = m_dlg.m_combo.GetTree();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Opens the tree with the options and the \ft folder expanded.
    HTREEITEM OpenAtFt(DWORD dwOptions)
    {
        m_dlg.m_combo.SetOptions(dwOptions);
        m_dlg.m_combo.ShowDropDown();
        HTREEITEM h = Tree().FindPath(L"\\ft");
        if (h)
            Tree().Expand(h, TVE_EXPAND);
        return h;
    }
    // A folder opened or closed from the keyboard, as a user does: the tree
    // tells only of those (a program's own expansions after the first are silent).
    void Toggle(HTREEITEM hItem, UINT nKey)
    {
        Tree().SetNotifications(FALSE);
        Tree().SelectItem(hItem);
        Tree().SendMessage(WM_KEYDOWN, nKey, 0);
        Tree().SetNotifications(TRUE);
    }
    std::vector<std::wstring> Children(HTREEITEM hItem)
    {
        std::vector<std::wstring> names;
        for (HTREEITEM c = Tree().GetChildItem(hItem); c; c = Tree().GetNextSiblingItem(c))
            names.push_back((LPCWSTR)Tree().GetItemText(c));
        return names;
    }
    HTREEITEM Child(HTREEITEM hItem, const std::wstring& name)
    {
        for (HTREEITEM c = Tree().GetChildItem(hItem); c; c = Tree().GetNextSiblingItem(c))
            if (std::wstring(Tree().GetItemText(c)) == name)
                return c;
        return NULL;
    }
    CPickerDlg m_dlg;
};

}  // namespace

TEST_F(FolderPicker, OptionsChooseWhatIsListedAndHowItSorts)
{
    struct Case {
        DWORD dwOptions;
        std::vector<std::wstring> expected;
    } cases[] = {
        // Case-insensitive, visible folders only.
        {FTO_DEFAULT, {L"alpha", L"plain", L"Zeta"}},
        {FTO_DEFAULT | FTO_HIDDEN, {L"alpha", L"hidden", L"plain", L"Zeta"}},
        // The dialogs' options: every attribute, case-sensitive ("Z" before "a").
        {FTO_DIALOGS, {L"Zeta", L"alpha", L"hidden", L"plain", L"sys"}},
        // Files too, after the folders, by name up to the first dot or whole.
        {kNoExtensions | FTO_FILES, {L"alpha", L"plain", L"Zeta", L"a", L"report"}},
        {FTO_DEFAULT | FTO_FILES, {L"alpha", L"plain", L"Zeta", L"a.txt", L"report.old.txt"}},
    };
    for (const Case& c : cases) {
        m_dlg.DestroyWindow();
        ASSERT_TRUE(m_dlg.Create(IDD_PICKER, NULL));
        HTREEITEM hFt = OpenAtFt(c.dwOptions);
        ASSERT_NE(hFt, nullptr) << std::hex << c.dwOptions;
        EXPECT_EQ(Children(hFt), c.expected) << std::hex << c.dwOptions;
    }
}

TEST_F(FolderPicker, APickReportsItsPathAndClosesTheTree)
{
    m_dlg.m_combo.ShowDropDown();
    ASSERT_TRUE(m_dlg.m_combo.IsDropDownVisible());
    EXPECT_EQ(Tree().GetSelectedItem(), Tree().GetRootItem()) << "the root starts selected";
    testkit::PumpMessages();
    EXPECT_TRUE(m_dlg.m_arrChanged.empty()) << "the first selection reports nothing";

    ASSERT_TRUE(Tree().SelectPath(L"\\FT\\alpha\\"));
    EXPECT_FALSE(m_dlg.m_combo.IsDropDownVisible());
    EXPECT_EQ(std::wstring(m_dlg.m_combo.GetPath()), L"\\ft\\alpha");
    ASSERT_TRUE(testkit::PumpUntil([&] { return m_dlg.m_arrChanged.size() == 1; }));
    EXPECT_EQ(m_dlg.m_arrChanged[0], L"\\ft\\alpha");
    CString strText;
    m_dlg.m_combo.GetWindowText(strText);
    EXPECT_EQ(std::wstring(strText), L"\\ft\\alpha") << "the combo shows the pick";

    // The root again reports "\".
    m_dlg.m_combo.ShowDropDown();
    Tree().SelectItem(Tree().GetRootItem());
    ASSERT_TRUE(testkit::PumpUntil([&] { return m_dlg.m_arrChanged.size() == 2; }));
    EXPECT_EQ(m_dlg.m_arrChanged[1], L"\\");
}

TEST_F(FolderPicker, WithFilesOnlyAFileIsReported)
{
    HTREEITEM hFt = OpenAtFt(kNoExtensions | FTO_FILES);
    ASSERT_NE(hFt, nullptr);
    m_dlg.m_arrChanged.clear();
    Tree().SelectItem(Child(hFt, L"plain"));
    Tree().SelectItem(Child(hFt, L"a"));
    ASSERT_TRUE(testkit::PumpUntil([&] { return !m_dlg.m_arrChanged.empty(); }));
    testkit::PumpMessages();
    EXPECT_EQ(m_dlg.m_arrChanged, std::vector<std::wstring>{L"\\ft\\a.txt"});
}

TEST_F(FolderPicker, PathsAreFoundByTheirFolders)
{
    m_dlg.m_combo.SetOptions(FTO_DIALOGS);
    m_dlg.m_combo.ShowDropDown();
    struct Case {
        const wchar_t* path;
        const wchar_t* found;  // its folder's path, or nothing
    } cases[] = {
        {L"\\", L"\\"},
        {L"\\ft\\alpha\\inner\\", L"\\ft\\alpha\\inner"},
        {L"\\FT\\ALPHA", L"\\ft\\alpha"},
        {L"\\ft\\ hidden \\", L"\\ft\\hidden"},  // blanks around a piece are trimmed
        {L"ft\\alpha", nullptr},                 // the piece before the first "\" is skipped
        {L"alpha\\ft", L"\\ft"},
        {L"\\ft\\nothing", nullptr},
        {L"\\ft\\a.txt", nullptr},  // only folders are walked
        {L"\\ft\\\\alpha", nullptr},
    };
    for (const Case& c : cases) {
        HTREEITEM h = Tree().FindPath(c.path);
        if (!c.found) {
            EXPECT_EQ(h, nullptr) << testing::PrintToString(std::wstring(c.path));
            continue;
        }
        ASSERT_NE(h, nullptr) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(std::wstring(Tree().GetRecord(h)->strPath), c.found);
    }
}

TEST_F(FolderPicker, ACollapsedFolderIsReadAfreshWhenExpanded)
{
    HTREEITEM hFt = OpenAtFt(FTO_DEFAULT);
    ASSERT_NE(hFt, nullptr);
    HTREEITEM hAlpha = Child(hFt, L"alpha");
    EXPECT_EQ(Children(hAlpha), std::vector<std::wstring>{L""}) << "not read before it is opened";
    Toggle(hAlpha, VK_RIGHT);
    EXPECT_EQ(Children(hAlpha), std::vector<std::wstring>{L"inner"});
    Toggle(hAlpha, VK_LEFT);
    EXPECT_EQ(Children(hAlpha), std::vector<std::wstring>{L""}) << "a placeholder keeps the button";
    MakeFolder(L"\\ft\\alpha\\later");
    Toggle(hAlpha, VK_RIGHT);
    EXPECT_EQ(Children(hAlpha), (std::vector<std::wstring>{L"inner", L"later"}));
    RemoveDirectoryW(L"\\ft\\alpha\\later");

    // A folder that went away since it was listed shows nothing.
    MakeFolder(L"\\ft\\gone");
    MakeFolder(L"\\ft\\gone\\sub");
    Toggle(hFt, VK_LEFT);
    Toggle(hFt, VK_RIGHT);
    HTREEITEM hGone = Child(hFt, L"gone");
    ASSERT_NE(hGone, nullptr);
    RemoveDirectoryW(L"\\ft\\gone\\sub");
    RemoveDirectoryW(L"\\ft\\gone");
    Toggle(hGone, VK_RIGHT);
    EXPECT_TRUE(Children(hGone).empty());
}

TEST_F(FolderPicker, OnlyTheArrowOpensAndClosesTheTree)
{
    CFolderTreeCombo& combo = m_dlg.m_combo;
    CRect rc;
    combo.GetClientRect(&rc);
    auto tap = [&](int x) {
        combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, rc.Height() / 2));
        combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, rc.Height() / 2));
    };
    tap(10);
    EXPECT_FALSE(combo.IsDropDownVisible());
    EXPECT_FALSE(combo.GetDroppedState()) << "the combo's own list stays closed";
    tap(rc.right - 4);
    EXPECT_TRUE(combo.IsDropDownVisible());
    CRect rcTree, rcDlg;
    Tree().GetWindowRect(&rcTree);
    m_dlg.GetWindowRect(&rcDlg);
    EXPECT_EQ(rcTree.bottom, rcDlg.bottom) << "the tree reaches the dialog's bottom";
    Tree().SelectPath(L"\\ft\\alpha");
    combo.ShowDropDown();
    m_dlg.UpdateWindow();
    EXPECT_TRUE(ce::agent::CaptureWindow(m_dlg.m_hWnd, testkit::Artifact(L"folder_picker_open.png")));
    tap(rc.right - 4);
    EXPECT_FALSE(combo.IsDropDownVisible());
}

TEST(FolderPictures, SpecialFoldersAndFileTypes)
{
    InitFolderImages();
    WCHAR szDocs[MAX_PATH] = L"";
    ASSERT_TRUE(SHGetSpecialFolderPath(NULL, szDocs, CSIDL_PERSONAL, FALSE));
    std::wstring docs = szDocs;
    std::wstring pictures = docs + L"\\MY PICTURES\\";
    EXPECT_EQ(GetFolderImage(pictures.c_str(), FALSE, FTO_SPECIAL_FOLDERS), FTI_MY_PICTURES);
    EXPECT_EQ(GetFolderImage(pictures.c_str(), TRUE, FTO_SPECIAL_FOLDERS), FTI_MY_PICTURES);
    EXPECT_EQ(GetFolderImage(docs.c_str(), FALSE, FTO_SPECIAL_FOLDERS), FTI_MY_DOCUMENTS);
    EXPECT_EQ(GetFolderImage(L"\\Windows", FALSE, FTO_SPECIAL_FOLDERS), FTI_WINDOWS);
    EXPECT_EQ(GetFolderImage(pictures.c_str(), FALSE, 0), FTI_FOLDER);
    EXPECT_EQ(GetFolderImage(pictures.c_str(), TRUE, 0), FTI_FOLDER_SELECTED);
    EXPECT_EQ(GetFolderImage(L"\\ft", TRUE, FTO_SPECIAL_FOLDERS), FTI_FOLDER_SELECTED);
    HIMAGELIST hSmall = GetFolderImageList(TRUE), hLarge = GetFolderImageList(FALSE);
    EXPECT_EQ(ImageList_GetImageCount(hSmall), FTI_STANDARD_COUNT) << "a missing icon still takes its place";
    EXPECT_EQ(ImageList_GetImageCount(hLarge), FTI_STANDARD_COUNT);

    // No dot, an unregistered type, a dot only in the folder's name.
    EXPECT_EQ(GetFileImage(L"\\ft\\README", 0), FTI_UNKNOWN);
    EXPECT_EQ(GetFileImage(L"\\ft\\x.unregistered", 0), FTI_UNKNOWN);
    HKEY hKey;
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, L".unregistered", 0, KEY_READ, &hKey), ERROR_SUCCESS)
        << "a look-up creates nothing";

    // A registered type whose icon file cannot give one falls back to the
    // shell's picture, once per extension, both cases apart; .exe is asked each time.
    auto setDefault = [](LPCWSTR pszKey, const std::wstring& value) {
        HKEY h;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL), ERROR_SUCCESS);
        RegSetValueExW(h, L"", 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)(value.size() + 1) * sizeof(wchar_t));
        RegCloseKey(h);
    };
    setDefault(L".ftx", L"ftxfile");
    setDefault(L".FTX", L"ftxfile");
    setDefault(L"ftxfile\\DefaultIcon", L"\\ft\\noicons.dll,3");
    MakeFile(L"\\ft\\one.ftx");
    int nBefore = ImageList_GetImageCount(hSmall);
    int nFirst = GetFileImage(L"\\ft\\one.ftx", 0);
    EXPECT_GE(nFirst, FTI_STANDARD_COUNT);
    EXPECT_EQ(GetFileImage(L"\\ft\\two.ftx", 0), nFirst);
    EXPECT_EQ(ImageList_GetImageCount(hSmall), nBefore + 1);
    EXPECT_NE(GetFileImage(L"\\ft\\three.FTX", 0), nFirst);
    EXPECT_EQ(ImageList_GetImageCount(hSmall), ImageList_GetImageCount(hLarge)) << "one index, both lists";

    // A class whose icon location is not a text gives no picture.
    HKEY hBin;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"binfile\\DefaultIcon", 0, NULL, 0, KEY_WRITE, NULL, &hBin, NULL),
              ERROR_SUCCESS);
    const BYTE bytes[] = {'x', 0, ',', 0, '1', 0};  // no terminating zero
    RegSetValueExW(hBin, L"", 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(hBin);
    setDefault(L".bin1", L"binfile");
    EXPECT_EQ(GetFileImage(L"\\ft\\x.bin1", 0), FTI_UNKNOWN);

    // A shortcut shows its target's picture; shortcuts in a ring end.
    WCHAR szRingA[] = L"\\ft\\ringa.lnk", szRingB[] = L"\\ft\\ringb.lnk";
    WCHAR szToB[] = L"\"\\ft\\ringb.lnk\"", szToA[] = L"\\ft\\ringa.lnk";
    ASSERT_TRUE(SHCreateShortcut(szRingA, szToB));
    ASSERT_TRUE(SHCreateShortcut(szRingB, szToA));
    EXPECT_EQ(GetFileImage(szRingA, 0), FTI_UNKNOWN);
    WCHAR szLink[] = L"\\ft\\one.lnk", szTarget[] = L"\"\\ft\\one.ftx\"";
    ASSERT_TRUE(SHCreateShortcut(szLink, szTarget));
    EXPECT_EQ(GetFileImage(szLink, 0), nFirst);
    DeleteFileW(szLink);
}
