// The ".benchmark" results files and the comparison samples.
#include "FlshBench.h"
#include "../StorageStrings.h"

#include "AppLog.h"
#include "CDevId.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "ProgramStart.h"
#include "SystemError.h"
#include "afxarch.h"
#include "afxfile.h"

namespace {

const WCHAR kSignature[] = L"StorageBenchmarkResults_FILE_(c)_Quorvantile";
const DWORD kVersion = 2;
const WCHAR kExtension[] = L".benchmark";
// More sets than any writer makes: a damaged count.
const DWORD kMaxSets = 64;

void WriteQword(CArchive& ar, ULONGLONG qw) { ar << (DWORD)(qw & 0xFFFFFFFF) << (DWORD)(qw >> 32); }

ULONGLONG ReadQword(CArchive& ar)
{
    DWORD dwLow = 0, dwHigh = 0;
    ar >> dwLow >> dwHigh;
    return ((ULONGLONG)dwHigh << 32) | dwLow;
}

BOOL SameSample(const BENCHSAMPLE& a, const BENCHSAMPLE& b)
{
    return a.m_strName == b.m_strName && a.m_qwHardwareIndex == b.m_qwHardwareIndex &&
           a.m_qwFileIndex == b.m_qwFileIndex;
}

BENCHSAMPLE SampleOf(const BENCHSTATS& s) { return BENCHSAMPLE{s.m_strIdentity, s.m_qwHardwareIndex, s.m_qwFileIndex}; }

}  // namespace

void CFlshBench::ResetStats(BENCHSTATS* pStats)
{
    AppLogTrace(L"CFlshBench::ResetStats()...");
    if (!pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        AppLogTrace(L"CFlshBench::ResetStats()");
        return;
    }
    memset(pStats->m_qwSeries, 0, sizeof pStats->m_qwSeries);
    memset(pStats->m_qwTotals, 0, sizeof pStats->m_qwTotals);
    pStats->m_dwGeneralIndex = 0;
    pStats->m_qwHardwareIndex = 0;
    pStats->m_qwFileIndex = 0;
    pStats->m_dwMediaType = 0;
    pStats->m_qwCapacity = 0;
    pStats->m_dwDeviceId = 0;
    for (CString* p :
         {&pStats->m_strVendor, &pStats->m_strManufacturerID, &pStats->m_strSerialNumber, &pStats->m_strOEM,
          &pStats->m_strPlatform, &pStats->m_strIdentity, &pStats->m_strMediaDescription, &pStats->m_strFileName})
        p->Empty();
    AppLogTrace(L"CFlshBench::ResetStats()");
}

CString CFlshBench::GetBenchmarksFolder(BOOL bLocal)
{
    CString strFolder = GetProgramFolder();
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != L'\\')
        strFolder += L'\\';
    strFolder += bLocal ? L"Local" : L"Benchmarks";
    CreateDirectoryW(strFolder, NULL);
    return strFolder + L"\\";
}

CString CFlshBench::GetGenericSaveName()
{
    AppLogTrace(L"CFlshBench::GetGenericSaveName()...");
    int nId = 0;
    std::wstring strDevice;
    if (!CDevId::FindDevice(nId, strDevice))
        strDevice = (LPCWSTR)LoadResString(IDS_STG_UNKNOWN_DEVICE);
    CString strName;
    if (m_pStats) {
        m_pStats->m_dwDeviceId = nId;
        CString strLabel = !m_pStats->m_strVendor.IsEmpty()           ? m_pStats->m_strVendor
                           : !m_pStats->m_strManufacturerID.IsEmpty() ? m_pStats->m_strManufacturerID
                                                                      : m_strMountName;
        if (m_strMountName.IsEmpty())
            strName.Format(L"%s.%s", strDevice.c_str(), (LPCWSTR)LoadResString(IDS_BENCH_RAM));
        else
            strName.Format(L"%s.%s.%s.%s", strDevice.c_str(),
                           (LPCWSTR)CDsk::GetCardTypeName(m_pStats->m_dwMediaType, TRUE), (LPCWSTR)strLabel,
                           (LPCWSTR)FormatByteSize(m_pStats->m_qwCapacity, TRUE, TRUE, TRUE));
    }
    AppLogNotice(L"  Generic file name is '%s'", (LPCWSTR)strName);
    AppLogTrace(L"CFlshBench::GetGenericSaveName()");
    return strName;
}

BOOL CFlshBench::SaveBenchData(CString& strFileName)
{
    AppLogTrace(L"CFlshBench::SaveBenchData(strFileName = '%s')...", (LPCWSTR)strFileName);
    CString strName = strFileName.IsEmpty() ? GetGenericSaveName() : strFileName;
    // The name is the user's text: only a plain file name inside "Local".
    BOOL bOk = CFSUtil::MakeSafeFileName(strName);
    CString strPath = GetBenchmarksFolder(TRUE) + strName + kExtension;
    bOk = bOk && SaveBenchData(strPath, m_pStats, 1);
    strFileName = strPath;
    AppLogTrace(L"CFlshBench::SaveBenchData()");
    return bOk;
}

BOOL CFlshBench::SaveBenchData(LPCWSTR pszFullFileName, const BENCHSTATS* pStats, int nNumBlocks)
{
    AppLogTrace(L"CFlshBench::SaveBenchData(strFullFileName = '%s', nNumBlocks = %d)", pszFullFileName, nNumBlocks);
    if (!pStats)
        return FALSE;
    CFile file;
    if (!file.Open(pszFullFileName, CFile::modeCreate | CFile::modeWrite)) {
        AppLogWarn(L"  Could not open file %s", pszFullFileName);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        ar << CString(kSignature) << kVersion << (DWORD)1 << (DWORD)BENCH_SERIES_VALUES;
        const BENCHSTATS& s = *pStats;
        for (int nSeries = 0; nSeries < 4; nSeries++)
            for (int i = 0; i < BENCH_SERIES_VALUES; i++)
                WriteQword(ar, s.m_qwSeries[nSeries][i]);
        for (int i = 0; i < 4; i++)
            WriteQword(ar, s.m_qwTotals[i]);
        for (int nSeries = 4; nSeries < 8; nSeries++)
            for (int i = 0; i < BENCH_SERIES_VALUES; i++)
                WriteQword(ar, s.m_qwSeries[nSeries][i]);
        for (int i = 4; i < 8; i++)
            WriteQword(ar, s.m_qwTotals[i]);
        ar << s.m_dwGeneralIndex;
        WriteQword(ar, s.m_qwHardwareIndex);
        WriteQword(ar, s.m_qwFileIndex);
        ar << s.m_dwMediaType << s.m_strVendor << s.m_strManufacturerID << s.m_strManufacturerID;
        WriteQword(ar, s.m_qwCapacity);
        ar << s.m_dwDeviceId << s.m_strOEM << s.m_strPlatform << s.m_strIdentity << s.m_strMediaDescription
           << s.m_dwVendorCode;
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        AppLogWarn(L"  Could not write file %s", pszFullFileName);
        DeleteFileW(pszFullFileName);
        return FALSE;
    }
    return TRUE;
}

BOOL CFlshBench::LoadBenchData(LPCWSTR pszFullFileName, BENCHSTATS* pStats)
{
    AppLogTrace(L"CFlshBench::LoadBenchData(strFullFileName = '%s'...)", pszFullFileName);
    if (!pStats)
        return FALSE;
    CFile file;
    if (!file.Open(pszFullFileName, CFile::modeRead | CFile::shareDenyWrite)) {
        AppLogWarn(L"  Could not open file %s (%s)", pszFullFileName, (LPCWSTR)GetSystemErrorText(GetLastError()));
        return FALSE;
    }
    // Read into a copy, so that a damaged file leaves the caller's record as it was.
    BENCHSTATS s = *pStats;
    BOOL bOk = FALSE;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        CString strSignature;
        DWORD dwVersion = 0, dwSets = 0;
        ar >> strSignature;
        if (strSignature != kSignature) {
            AppLogErr(L"  Invalid signature!");
        } else if ((ar >> dwVersion, dwVersion != kVersion)) {
            AppLogErr(L"  Unknown version!");
        } else if ((ar >> dwSets, dwSets > kMaxSets)) {
            AppLogErr(L"  Invalid number of sets (%u)!", dwSets);
        } else {
            bOk = TRUE;
            for (DWORD nSet = 0; nSet < dwSets && bOk; nSet++) {
                DWORD n = 0;
                ar >> n;
                if (n > BENCH_SERIES_VALUES) {
                    AppLogErr(L"  Invalid number of values per series (%u)!", n);
                    bOk = FALSE;
                    break;
                }
                ResetStats(&s);
                for (int nSeries = 0; nSeries < 4; nSeries++)
                    for (DWORD i = 0; i < n; i++)
                        s.m_qwSeries[nSeries][i] = ReadQword(ar);
                for (int i = 0; i < 4; i++)
                    s.m_qwTotals[i] = ReadQword(ar);
                for (int nSeries = 4; nSeries < 8; nSeries++)
                    for (DWORD i = 0; i < n; i++)
                        s.m_qwSeries[nSeries][i] = ReadQword(ar);
                for (int i = 4; i < 8; i++)
                    s.m_qwTotals[i] = ReadQword(ar);
                ar >> s.m_dwGeneralIndex;
                s.m_qwHardwareIndex = ReadQword(ar);
                s.m_qwFileIndex = ReadQword(ar);
                ar >> s.m_dwMediaType;
                ar >> s.m_strVendor;
                ar >> s.m_strManufacturerID;
                ar >> s.m_strManufacturerID;
                s.m_qwCapacity = ReadQword(ar);
                ar >> s.m_dwDeviceId;
                ar >> s.m_strOEM;
                ar >> s.m_strPlatform;
                ar >> s.m_strIdentity;
                ar >> s.m_strMediaDescription;
                ar >> s.m_dwVendorCode;
                s.m_strFileName = pszFullFileName;
            }
        }
        ar.Abort();
    } catch (CException* e) {
        e->Delete();
        AppLogErr(L"  '%s' is damaged or ends early", pszFullFileName);
        bOk = FALSE;
    }
    file.Abort();
    if (bOk)
        *pStats = s;
    AppLogTrace(L"CFlshBench::LoadBenchData()");
    return bOk;
}

int CFlshBench::EnumerateBenchmarkData()
{
    AppLogTrace(L"CFlshBench::EnumerateBenchmarkData()...");
    AppLogNotice(L"  Loading local benchmark data...");
    int nCount = EnumerateBenchmarkData(GetBenchmarksFolder(TRUE));
    AppLogNotice(L"  Loading global benchmark data...");
    nCount += EnumerateBenchmarkData(GetBenchmarksFolder(FALSE));
    AppLogNotice(L"  %d total sample(s) loaded", nCount);
    SortBenchmarkSamplesByHardwareIndex();
    AppLogTrace(L"CFlshBench::EnumerateBenchmarkData()");
    return nCount;
}

int CFlshBench::EnumerateBenchmarkData(LPCWSTR pszFolder)
{
    AppLogTrace(L"CFlshBench::EnumerateBenchmarkData(strFolder = '%s')...", pszFolder);
    CString strFolder = pszFolder;
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != L'\\')
        strFolder += L'\\';
    int nCount = 0;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strFolder + L"*" + kExtension, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            CString strPath = strFolder + fd.cFileName;
            CFile file;
            if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite)) {
                AppLogErr(L"  Could not open benchmark file '%s' (%s)...", (LPCWSTR)strPath,
                          (LPCWSTR)GetSystemErrorText(GetLastError()));
                continue;
            }
            CString strSignature;
            DWORD dwVersion = 0xFFFFFFFF;
            try {
                CArchive ar(&file, CArchive::load, 4096);
                ar >> strSignature >> dwVersion;
                ar.Abort();
            } catch (CException* e) {
                e->Delete();
            }
            file.Abort();
            if (strSignature != kSignature) {
                AppLogWarn(L" '%s' has an incompatible file signature", (LPCWSTR)strPath);
                continue;
            }
            if (dwVersion > 3) {
                AppLogWarn(L" '%s' has an incompatible file version", (LPCWSTR)strPath);
                continue;
            }
            AppLogNotice(L"  Adding '%s' to benchmark array...", (LPCWSTR)strPath);
            BENCHSTATS* pStats = new BENCHSTATS();
            if (!LoadBenchData(strPath, pStats)) {
                AppLogWarn(L"  Could not load benchmark file '%s'...", (LPCWSTR)strPath);
            } else if (pStats->m_qwHardwareIndex != 0) {
                m_arrAllSamples.push_back(SampleOf(*pStats));
                nCount++;
            }
            delete pStats;
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    AppLogNotice(L"  %d sample(s) loaded", nCount);
    AppLogTrace(L"CFlshBench::EnumerateBenchmarkData()");
    return nCount;
}

void CFlshBench::SortBenchmarkSamplesByHardwareIndex()
{
    AppLogTrace(L"CFlshBench::SortBenchmarkSamplesByHardwareIndex()...");
    BOOL bExchanged = TRUE;
    while (bExchanged) {
        bExchanged = FALSE;
        for (size_t i = 0; i < m_arrAllSamples.size(); i++)
            for (size_t j = i + 1; j < m_arrAllSamples.size(); j++)
                if (m_arrAllSamples[i].m_qwHardwareIndex < m_arrAllSamples[j].m_qwHardwareIndex) {
                    std::swap(m_arrAllSamples[i], m_arrAllSamples[j]);
                    bExchanged = TRUE;
                }
    }
    for (const BENCHSAMPLE& s : m_arrAllSamples)
        AppLogNotice(L"  '%s', %.2fX HInd = %.2f, FInd = %.2f", (LPCWSTR)s.m_strName,
                     (double)((float)s.m_qwHardwareIndex / 153600.0f), (double)((float)s.m_qwHardwareIndex / 10240.0f),
                     (double)((float)s.m_qwFileIndex / 10240.0f));
    AppLogTrace(L"CFlshBench::SortBenchmarkSamplesByHardwareIndex()");
}

int CFlshBench::LoadBenchmarkComparisonSamples(int nCount, const BENCHSTATS* pCurrent)
{
    AppLogTrace(L"CFlshBench::LoadBenchmarkComparisonSamples(nCount = %d)...", nCount);
    m_arrComparisonSamples.clear();
    if (pCurrent)
        m_arrComparisonSamples.push_back(SampleOf(*pCurrent));
    for (const BENCHSAMPLE& s : m_arrAllSamples) {
        if ((int)m_arrComparisonSamples.size() > nCount)
            break;
        if (!m_arrComparisonSamples.empty() && SameSample(s, m_arrComparisonSamples[0])) {
            AppLogNotice(L"  Skipping '%s' (copy)...", (LPCWSTR)s.m_strName);
            continue;
        }
        if (s.m_qwHardwareIndex == 0) {
            AppLogNotice(L"  Skipping '%s' (no Hardware Index)...", (LPCWSTR)s.m_strName);
            continue;
        }
        m_arrComparisonSamples.push_back(s);
        AppLogNotice(L"  Loaded '%s', hardware index = %.2f, file index = %.2f", (LPCWSTR)s.m_strName,
                     s.m_qwHardwareIndex / 10240.0, s.m_qwFileIndex / 10240.0);
    }
    AppLogNotice(L"  %d sample(s) loaded...", (int)m_arrComparisonSamples.size());
    AppLogTrace(L"CFlshBench::LoadBenchmarkComparisonSamples()");
    return (int)m_arrComparisonSamples.size();
}
