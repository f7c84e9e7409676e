// Cleanup rule sets: the ".fsc" file against files that fsc_files.py wrote
// from the layout alone, the rule tests and filters of a collection over a
// tree made here, the macros and the names of rule-set files; inside a
// throw-away device.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "FSCollect.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring Fixture() { return testkit::HostPath(testkit::Env(L"FSC_FILES")); }

std::string U8(const CString& s) { return testkit::Utf8((LPCWSTR)s); }

// The fields of a rule set in fsc_files.py's form.
std::string Fields(CFSCollect& c)
{
    std::ostringstream o;
    o << "enabled=" << c.RuleSetEnabled << "\nname=" << U8(c.Name) << "\nstart=" << U8(c.StartFolder)
      << "\nmask=" << U8(c.GlobalMask) << "\nrecurse=" << c.Recurse << "\nfolderreq=" << c.FolderAttrRequire
      << "\nfilereq=" << c.FileAttrRequire << "\nfolderexc=" << c.FolderAttrExclude << "\nfileexc=" << c.FileAttrExclude
      << "\nage=" << c.AgeDays << "\n";
    const char* folderTags[] = {"incfolder", "excfolder"};
    std::vector<FSCFOLDERRULE>* folders[] = {&c.IncludeFolderRules(), &c.ExcludeFolderRules()};
    for (int k = 0; k < 2; k++)
        for (const FSCFOLDERRULE& r : *folders[k])
            o << folderTags[k] << "=" << r.bEnable << "|" << U8(r.strFolder) << "|" << U8(r.strRuleName) << "|"
              << r.bIncludeSubFolders << "|" << r.bIncludeRootFolder << "|" << r.bIncludeFilesInSubfolders << "|"
              << r.bEmptyFoldersOnly << "|" << r.dwParams << "\n";
    const char* fileTags[] = {"incfile", "excfile"};
    std::vector<FSCFILERULE>* files[] = {&c.IncludeFileRules(), &c.ExcludeFileRules()};
    for (int k = 0; k < 2; k++)
        for (const FSCFILERULE& r : *files[k])
            o << fileTags[k] << "=" << r.bEnable << "|" << U8(r.strFileSpec) << "|" << U8(r.strRuleName) << "|"
              << r.dwParams << "\n";
    o << "flags=" << c.FilterFlags << "\n";
    if (c.FilterFlags & FSC_FILTER_ACCESSED_AFTER)
        o << "after=" << c.AccessedAfter.dwHighDateTime << ":" << c.AccessedAfter.dwLowDateTime << "\n";
    if (c.FilterFlags & FSC_FILTER_ACCESSED_BEFORE)
        o << "before=" << c.AccessedBefore.dwHighDateTime << ":" << c.AccessedBefore.dwLowDateTime << "\n";
    if (c.FilterFlags & FSC_FILTER_MIN_SIZE)
        o << "min=" << c.MinSize << "\n";
    if (c.FilterFlags & FSC_FILTER_MAX_SIZE)
        o << "max=" << c.MaxSize << "\n";
    return o.str();
}

class LogLines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        m_text += testkit::Utf8(pszLine);
        return TRUE;
    }
    std::string m_text;
};

// Logs into a file of its own and listens while it lives.
class LogCapture {
public:
    LogCapture()
    {
        AppLogStart((testkit::ScratchFolder(L"fsclog") + L"\\fsc.log").c_str());
        AppLogAddListener(&m_lines);
    }
    ~LogCapture()
    {
        AppLogRemoveListener(&m_lines);
        AppLogStop();
    }
    const std::string& Text() const { return m_lines.m_text; }

private:
    LogLines m_lines;
};

bool InstallRuleSet(const std::string& name)
{
    std::wstring wname = testkit::FromUtf8(name);
    std::wstring target = std::wstring((LPCWSTR)CFSCollect::GetRulesFolder()) + wname + L".fsc";
    return ::CopyFileW((Fixture() + L"\\" + wname + L".fsc").c_str(), target.c_str(), FALSE) != 0;
}

std::string SavedBytes(CFSCollect& c, const std::wstring& name)
{
    if (!c.SaveCfgToFile(name.c_str()))
        return std::string();
    return testkit::ReadBytes(std::wstring((LPCWSTR)CFSCollect::GetRulesFolder()) + name + L".fsc");
}

TEST(RuleSetFile, FreshObjectHasTheDefaultsAndSavesTheMinimalFile)
{
    CFSCollect c;
    EXPECT_EQ(L"<Unnamed rule set>", std::wstring((LPCWSTR)c.Name));
    EXPECT_EQ(L"\\", std::wstring((LPCWSTR)c.StartFolder));
    EXPECT_EQ(L"*.*", std::wstring((LPCWSTR)c.GlobalMask));
    EXPECT_EQ(1u, c.Recurse);
    EXPECT_EQ(1u, c.RuleSetEnabled);
    EXPECT_EQ(0u, c.FilterFlags);
    EXPECT_EQ(0xFFFFFFFFull, c.MaxSize);
    EXPECT_EQ(testkit::ReadBytes(Fixture() + L"\\minimal.fsc"), SavedBytes(c, L"fresh"));
}

// Each file loads field for field and saves back as the independent writer
// would; each refused one names its reason and leaves the object as it was.
TEST(RuleSetFile, FilesOfTheIndependentWriter)
{
    std::vector<std::string> cases = testkit::ReadLines(Fixture() + L"\\cases.txt");
    ASSERT_GE(cases.size(), 12u);
    ASSERT_TRUE(InstallRuleSet("rules"));
    for (const std::string& line : cases) {
        std::istringstream in(line);
        std::string name, kind, logText;
        std::getline(in, name, '\t');
        std::getline(in, kind, '\t');
        std::getline(in, logText);
        SCOPED_TRACE(name);
        ASSERT_TRUE(InstallRuleSet(name));
        LogCapture log;
        CFSCollect c;
        std::wstring wname = testkit::FromUtf8(name);
        if (kind == "refuse") {
            ASSERT_TRUE(c.LoadCfgFromFile(L"rules"));
            std::string before = Fields(c);
            EXPECT_FALSE(c.LoadCfgFromFile(wname.c_str()));
            EXPECT_EQ(before, Fields(c));
        } else {
            ASSERT_TRUE(c.LoadCfgFromFile(wname.c_str()));
            std::string fields = Fields(c);
            std::string expected = testkit::ReadBytes(Fixture() + L"\\" + wname + L".fields");
            EXPECT_TRUE(fields == expected) << "fields differ; read:\n" << fields.substr(0, 2000);
            std::string resaved = testkit::ReadBytes(Fixture() + L"\\" + wname + L".resaved");
            EXPECT_TRUE(SavedBytes(c, L"out_" + wname) == resaved) << "saved bytes differ";
        }
        if (!logText.empty()) {
            EXPECT_NE(std::string::npos, log.Text().find(logText)) << logText;
        }
    }
}

TEST(RuleSetFile, MissingFileIsRefused)
{
    CFSCollect c;
    EXPECT_FALSE(c.LoadCfgFromFile(L"no such rule set"));
    FSCEXTPARAMS p = {};
    LogCapture log;
    EXPECT_FALSE(c.SetExcludeFileRuleExtParams(-1, p));
    EXPECT_NE(std::string::npos, log.Text().find("CFSCollect::SetExcludeFileRuleExtParams() Index out of range..."));
}

TEST(RuleSetFile, AgeDaysMeansLastAccessAtLeastThatLongAgo)
{
    CFSCollect c;
    c.AgeDays = 30;
    c.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
    ASSERT_TRUE(c.SaveCfgToFile(L"aged"));
    CFSCollect loaded;
    ASSERT_TRUE(loaded.LoadCfgFromFile(L"aged"));
    ASSERT_EQ(1u, loaded.IncludeFileRules().size());
    const FSCEXTPARAMS& p = loaded.IncludeFileRules()[0].ExtParams;
    FILETIME expected;
    CFSUtil::GetFileTimeDaysAgo(30, &expected);
    ULARGE_INTEGER got = {{p.ftAccessedBefore.dwLowDateTime, p.ftAccessedBefore.dwHighDateTime}};
    ULARGE_INTEGER want = {{expected.dwLowDateTime, expected.dwHighDateTime}};
    EXPECT_LT((want.QuadPart > got.QuadPart ? want.QuadPart - got.QuadPart : got.QuadPart - want.QuadPart),
              600ull * 10000000ull);
    EXPECT_EQ(0u, p.ftAccessedAfter.dwLowDateTime | p.ftAccessedAfter.dwHighDateTime);
}

TEST(RuleSetNames, FileNamesOfRuleSets)
{
    struct {
        const wchar_t* name;
        const wchar_t* file;
    } cases[] = {
        {L"Tmp files", L"Tmp files"},
        {L"a/b:c", L"a_b_c"},
        {L"x*?<>|\"y", L"x______y"},
        {L"dots. . ", L"dots"},
        {L"..", L""},
        {L"CON", L""},
        {L"nul.txt", L""},
        {L"com7", L""},
        {L"COM10", L"COM10"},
        {L"Console", L"Console"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testkit::Utf8(k.name));
        EXPECT_EQ(std::wstring(k.file), std::wstring((LPCWSTR)CFSCollect::GetFreeRuleSetFileName(k.name)));
    }
    CFSCollect c;
    c.SetName(L"Numbered");
    EXPECT_EQ(L"Numbered", std::wstring((LPCWSTR)CFSCollect::GetFreeRuleSetFileName(L"Numbered")));
    ASSERT_TRUE(c.SaveCfgToFile(L"Numbered"));
    EXPECT_EQ(L"Numbered2", std::wstring((LPCWSTR)CFSCollect::GetFreeRuleSetFileName(L"Numbered")));
    ASSERT_TRUE(c.SaveCfgToFile(L"Numbered2"));
    EXPECT_EQ(L"Numbered3", std::wstring((LPCWSTR)CFSCollect::GetFreeRuleSetFileName(L"Numbered")));
    // A rule set keeping its name (or changing only its case) keeps its file.
    EXPECT_EQ(L"numbered", std::wstring((LPCWSTR)CFSCollect::GetFreeRuleSetFileName(L"numbered", L"Numbered")));
}

// ---------------------------------------------------------------- collection

const wchar_t kTree[] = L"\\fsctree";

struct TreeFile {
    const wchar_t* path;
    DWORD size;
};

const TreeFile kFiles[] = {
    {L"a.tmp", 10}, {L"b.txt", 20}, {L"Temp", 5}, {L"keep\\c.tmp", 30}, {L"sub\\d.tmp", 40}, {L"sub\\deep\\e.log", 50},
};

std::wstring TreePath(const wchar_t* rel) { return std::wstring(kTree) + (*rel ? L"\\" : L"") + rel; }

void MakeTree()
{
    for (const wchar_t* folder : {L"", L"keep", L"sub", L"sub\\deep", L"empty", L"hollow", L"hollow\\inner"})
        ::CreateDirectoryW(TreePath(folder).c_str(), NULL);
    for (const TreeFile& f : kFiles)
        testkit::WriteBytes(TreePath(f.path), std::string(f.size, 'x'));
    // a.tmp was last used 400 days ago, the rest now.
    FILETIME old;
    CFSUtil::GetFileTimeDaysAgo(400, &old);
    HANDLE h = ::CreateFileW(TreePath(L"a.tmp").c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ::SetFileTime(h, NULL, &old, NULL);
    ::CloseHandle(h);
}

DWORD SizeOf(const std::wstring& rel)
{
    for (const TreeFile& f : kFiles)
        if (rel == f.path)
            return f.size;
    return 0;
}

// "rel|type" of each match, sorted, with the file sizes they add up to.
std::vector<std::string> Collect(CFSCollect& c, ULONGLONG* pqwSize, ULONGLONG* pqwSizeOnly)
{
    c.CollectFiles(TRUE, NULL);
    *pqwSizeOnly = c.TotalSize;
    CFSCMatchList list;
    c.CollectFiles(FALSE, &list);
    *pqwSize = c.TotalSize;
    std::vector<std::string> out;
    size_t nBase = wcslen(kTree) + 1;
    for (int i = 0; i < list.GetCount(); i++) {
        std::wstring path = (LPCWSTR)list.GetAt(i).strPath;
        std::wstring rules = (LPCWSTR)list.GetAt(i).strRules;
        out.push_back(testkit::Utf8(path.size() > nBase ? path.substr(nBase) : path) + "|" +
                      testkit::Utf8(rules.substr(rules.find(L':') + 1)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

const char* kRoot = "eFSC_MT_Root_Folder";
const char* kSub = "eFSC_MT_Sub_Folder";
const char* kIncFolder = "eFSC_MT_Inc_Folder";
const char* kIncFile = "eFSC_MT_Inc_File";

std::string M(const char* rel, const char* type) { return std::string(rel) + "|" + type; }

const wchar_t kMacroKey[] = L"Software\\FscTest";

struct RuleCase {
    const char* what;
    std::function<void(CFSCollect&)> setUp;
    std::vector<std::string> expected;
};

TEST(Collection, RuleTestsAndFilters)
{
    MakeTree();
    FILETIME old;
    CFSUtil::GetFileTimeDaysAgo(365, &old);
    RegHelper::SetString(L"\\fsctree\\sub", kMacroKey, L"Sub", HKEY_LOCAL_MACHINE);
    for (const auto& bad : {std::make_pair(L"Root", L"\\"), std::make_pair(L"Up", L"\\fsctree\\sub\\..\\keep"),
                            std::make_pair(L"Star", L"\\fsctree\\*"), std::make_pair(L"Bare", L"fsctree")})
        RegHelper::SetString(bad.second, kMacroKey, bad.first, HKEY_LOCAL_MACHINE);

    auto incTmp = [](CFSCollect& c) { c.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0); };
    std::vector<RuleCase> cases = {
        {"include file", incTmp, {M("a.tmp", kIncFile), M("keep\\c.tmp", kIncFile), M("sub\\d.tmp", kIncFile)}},
        {"exclude folder (absolute) keeps its files out",
         [&](CFSCollect& c) {
             incTmp(c);
             c.AddExcludeFolderRule(L"Keep", L"\\fsctree\\keep", TRUE, TRUE, 0);
         },
         {M("a.tmp", kIncFile), M("sub\\d.tmp", kIncFile)}},
        {"exclude folder by a pattern on the holding folder",
         [&](CFSCollect& c) {
             incTmp(c);
             c.AddExcludeFolderRule(L"Keep", L"KE*", FALSE, TRUE, 0);
         },
         {M("a.tmp", kIncFile), M("sub\\d.tmp", kIncFile)}},
        {"exclude file wins over include file",
         [&](CFSCollect& c) {
             incTmp(c);
             c.AddExcludeFileRule(L"D", L"d.*", TRUE, 0);
         },
         {M("a.tmp", kIncFile), M("keep\\c.tmp", kIncFile)}},
        {"exclude file wins over include folder",
         [](CFSCollect& c) {
             c.AddIncludeFolderRule(L"Sub", L"\\fsctree\\sub", TRUE, FALSE, FALSE, TRUE, FALSE, 0);
             c.AddExcludeFileRule(L"Log", L"*.LOG", TRUE, 0);
         },
         {M("sub\\d.tmp", kIncFolder)}},
        {"include folder with everything",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"Sub", L"\\fsctree\\sub", TRUE, TRUE, TRUE, TRUE, FALSE, 0); },
         {M("sub", kRoot), M("sub\\d.tmp", kIncFolder), M("sub\\deep", kSub), M("sub\\deep\\e.log", kIncFolder)}},
        {"include folder, root and its own files only",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"Sub", L"\\fsctree\\sub", FALSE, FALSE, TRUE, TRUE, FALSE, 0); },
         {M("sub", kRoot), M("sub\\d.tmp", kIncFolder)}},
        {"a folder rule's pattern is tried on the entry's own name",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"Temp", L"te*", TRUE, TRUE, TRUE, TRUE, FALSE, 0); },
         {M("Temp", kIncFolder)}},
        {"empty folders only: a folder holding an empty folder is not empty",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"Empty", L"\\fsctree", TRUE, TRUE, FALSE, TRUE, TRUE, 0); },
         {M("empty", kSub), M("hollow\\inner", kSub)}},
        {"root as include folder makes every folder a sub-folder",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"All", L"\\", FALSE, TRUE, FALSE, TRUE, FALSE, 0); },
         {M("empty", kSub), M("hollow", kSub), M("hollow\\inner", kSub), M("keep", kSub), M("sub", kSub),
          M("sub\\deep", kSub)}},
        {"disabled rules match nothing",
         [](CFSCollect& c) {
             c.AddIncludeFileRule(L"Tmp", L"*.tmp", FALSE, 0);
             c.AddIncludeFolderRule(L"Sub", L"\\fsctree\\sub", TRUE, TRUE, TRUE, FALSE, FALSE, 0);
         },
         {}},
        {"an absolute folder with a wildcard takes every folder whose parts match",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"P", L"\\fsctree\\*p*", TRUE, TRUE, TRUE, TRUE, FALSE, 0); },
         {M("empty", kRoot), M("keep", kRoot), M("keep\\c.tmp", kIncFolder)}},
        {"a wildcard inside an absolute folder, fixed parts after it",
         [](CFSCollect& c) {
             c.AddIncludeFolderRule(L"Deep", L"\\FSCTREE\\s?b\\deep", TRUE, TRUE, TRUE, TRUE, FALSE, 0);
         },
         {M("sub\\deep", kRoot), M("sub\\deep\\e.log", kIncFolder)}},
        {"an absolute folder with a wildcard below a missing folder is stored disabled",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"No", L"\\fsctree\\nope\\*", TRUE, TRUE, TRUE, TRUE, FALSE, 0); },
         {}},
        {"an exclude folder with a wildcard keeps its files out",
         [&](CFSCollect& c) {
             incTmp(c);
             c.AddExcludeFolderRule(L"K", L"\\fsctree\\k*", TRUE, TRUE, 0);
         },
         {M("a.tmp", kIncFile), M("sub\\d.tmp", kIncFile)}},
        {"a folder pattern's closing star may also take nothing",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"Hollow", L"hollow*", FALSE, FALSE, TRUE, TRUE, FALSE, 0); },
         {M("hollow", kRoot)}},
        {"a missing include folder is stored disabled",
         [](CFSCollect& c) { c.AddIncludeFolderRule(L"No", L"\\fsctree\\nope", TRUE, TRUE, TRUE, TRUE, FALSE, 0); },
         {}},
        {"include folder comes before include file, one record",
         [&](CFSCollect& c) {
             incTmp(c);
             c.AddIncludeFolderRule(L"Sub", L"\\fsctree\\sub", FALSE, FALSE, FALSE, TRUE, FALSE, 0);
         },
         {M("a.tmp", kIncFile), M("keep\\c.tmp", kIncFile), M("sub\\d.tmp", kIncFolder)}},
        {"the global mask limits the folders entered",
         [](CFSCollect& c) {
             c.SetFileMask(L"*.tmp");
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
         },
         {M("a.tmp", kIncFile)}},
        {"no recursion",
         [](CFSCollect& c) {
             c.Recurse = 0;
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
         },
         {M("Temp", kIncFile), M("a.tmp", kIncFile), M("b.txt", kIncFile)}},
        {"minimum size",
         [](CFSCollect& c) {
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
             c.FilterFlags = FSC_FILTER_MIN_SIZE;
             c.MinSize = 30;
         },
         {M("keep\\c.tmp", kIncFile), M("sub\\d.tmp", kIncFile), M("sub\\deep\\e.log", kIncFile)}},
        {"maximum size",
         [](CFSCollect& c) {
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
             c.FilterFlags = FSC_FILTER_MAX_SIZE;
             c.MaxSize = 10;
         },
         {M("Temp", kIncFile), M("a.tmp", kIncFile)}},
        {"files in RAM skipped",
         [](CFSCollect& c) {
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
             c.FilterFlags = FSC_FILTER_SKIP_RAM;
         },
         {}},
        {"accessed before a year ago",
         [&](CFSCollect& c) {
             c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
             c.FilterFlags = FSC_FILTER_ACCESSED_BEFORE;
             c.AccessedBefore = old;
         },
         {M("a.tmp", kIncFile)}},
        {"accessed after a year ago",
         [&](CFSCollect& c) {
             c.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
             c.FilterFlags = FSC_FILTER_ACCESSED_AFTER;
             c.AccessedAfter = old;
         },
         {M("keep\\c.tmp", kIncFile), M("sub\\d.tmp", kIncFile)}},
        {"older than a year (the rule's upper access bound)",
         [&](CFSCollect& c) {
             incTmp(c);
             FSCEXTPARAMS p = {};
             p.ftAccessedBefore = old;
             c.SetIncludeFileRuleExtParams(-1, p);
         },
         {M("a.tmp", kIncFile)}},
        {"zero-length only",
         [&](CFSCollect& c) {
             incTmp(c);
             FSCEXTPARAMS p = {};
             p.bZeroLengthOnly = 1;
             c.SetIncludeFileRuleExtParams(-1, p);
         },
         {}},
        {"a start folder that does not exist",
         [&](CFSCollect& c) {
             incTmp(c);
             c.SetStartFolder(L"\\fsctree\\nope");
         },
         {}},
        {"registry macro to a folder",
         [](CFSCollect& c) {
             c.AddIncludeFolderRule(L"Reg", L"%HKLM\\Software\\FscTest\\Sub%", FALSE, FALSE, TRUE, TRUE, FALSE, 0);
         },
         {M("sub", kRoot), M("sub\\d.tmp", kIncFolder)}},
        {"registry macro to the root, '..', a wildcard, a bare name or nothing is refused",
         [](CFSCollect& c) {
             for (const wchar_t* v : {L"Root", L"Up", L"Star", L"Bare", L"Missing"}) {
                 CString f;
                 f.Format(L"%%HKLM\\Software\\FscTest\\%s%%", v);
                 c.AddIncludeFolderRule(L"Reg", f, TRUE, TRUE, TRUE, TRUE, FALSE, 0);
                 c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
                 c.AddExcludeFolderRule(L"Reg", f, TRUE, TRUE, 0);
             }
         },
         {M("Temp", kIncFile), M("a.tmp", kIncFile), M("b.txt", kIncFile), M("keep\\c.tmp", kIncFile),
          M("sub\\d.tmp", kIncFile), M("sub\\deep\\e.log", kIncFile)}},
        {"a literal '..' in a rule folder is refused",
         [](CFSCollect& c) {
             c.AddIncludeFolderRule(L"Up", L"\\fsctree\\keep\\..\\sub", TRUE, TRUE, TRUE, TRUE, FALSE, 0);
         },
         {}},
    };
    for (const RuleCase& k : cases) {
        SCOPED_TRACE(k.what);
        CFSCollect c;
        c.SetName(L"Set");
        c.SetStartFolder(kTree);
        k.setUp(c);
        ULONGLONG qwSize = 0, qwSizeOnly = 0;
        std::vector<std::string> got = Collect(c, &qwSize, &qwSizeOnly);
        std::vector<std::string> expected = k.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, got);
        ULONGLONG qwExpected = 0;
        for (const std::string& m : expected)
            qwExpected += SizeOf(testkit::FromUtf8(m.substr(0, m.find('|'))));
        EXPECT_EQ(qwExpected, qwSize);
        EXPECT_EQ(qwSize, qwSizeOnly);
    }
    RegHelper::DeleteKey(kMacroKey, HKEY_LOCAL_MACHINE);
}

TEST(Collection, TwoRuleSetsOnOnePathLeaveOneRecord)
{
    MakeTree();
    CFSCollect a, b;
    a.SetName(L"A");
    a.SetStartFolder(kTree);
    a.AddIncludeFileRule(L"Tmp", L"a.tmp", TRUE, 5);
    b.SetName(L"B");
    b.SetStartFolder(L"\\FSCTREE");  // the same files under other letter cases
    b.AddIncludeFolderRule(L"All", L"\\fsctree", FALSE, FALSE, TRUE, TRUE, FALSE, 6);
    CFSCMatchList list;
    a.CollectFiles(FALSE, &list);
    b.CollectFiles(FALSE, &list);
    int nFound = 0;
    for (int i = 0; i < list.GetCount(); i++) {
        if (std::wstring((LPCWSTR)list.GetAt(i).strPath).find(L"a.tmp") == std::wstring::npos)
            continue;
        nFound++;
        EXPECT_EQ(L"A:eFSC_MT_Inc_File, B:eFSC_MT_Inc_Folder", std::wstring((LPCWSTR)list.GetAt(i).strRules));
        EXPECT_EQ(5u, list.GetAt(i).dwParams);
    }
    EXPECT_EQ(1, nFound);
}

TEST(Collection, AStopEndsTheWalkAtTheNextEntry)
{
    MakeTree();
    CFSCollect c;
    c.SetStartFolder(kTree);
    c.AddIncludeFileRule(L"All", L"*", TRUE, 0);
    c.AbortFlag = 1;
    CFSCMatchList list;
    c.CollectFiles(FALSE, &list);
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0ull, c.TotalSize);
}

TEST(Collection, MacrosAndMatchTypeNames)
{
    CFSCollect c;
    c.CardNames = {CString(L"SD Card")};
    EXPECT_EQ(L"\\SD Card\\Temp", std::wstring((LPCWSTR)c.ExpandPath(L"\\%card1%\\Temp")));
    EXPECT_EQ(L"\\Storage Card2\\x", std::wstring((LPCWSTR)c.ExpandPath(L"\\%CARD2%\\x")));
    EXPECT_EQ(L"", std::wstring((LPCWSTR)c.ExpandPath(L"\\%NOSUCH%\\x")));
    EXPECT_EQ(L"", std::wstring((LPCWSTR)c.ExpandPath(L"\\%HKLM\\Software\\FscTest\\Missing%")));
    EXPECT_FALSE(c.ExpandPath(L"%WINDOWS%\\Temp").IsEmpty());
    const wchar_t* names[] = {L"eFSC_MT_Unknown",    L"eFSC_MT_Root_Folder", L"eFSC_MT_Sub_Folder",
                              L"eFSC_MT_Inc_Folder", L"eFSC_MT_Inc_File",    L"eFSC_MT_Unknown"};
    for (DWORD t = 0; t < 6; t++)
        EXPECT_EQ(std::wstring(names[t]), CFSCollect::GetMatchTypeName(t));
    int nMasks = 0;
    const LPCWSTR* masks = CFSCollect::GetFileMasks(&nMasks);
    ASSERT_EQ(42, nMasks);
    EXPECT_EQ(L"*", std::wstring(masks[0]));
    EXPECT_EQ(L"*.tmp", std::wstring(masks[35]));
    EXPECT_EQ(L"*.zip", std::wstring(masks[41]));
}

}  // namespace
