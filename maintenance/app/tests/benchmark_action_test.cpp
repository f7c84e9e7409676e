// The card benchmark module's steps: pages with nothing to show or switched
// off are passed over in both directions, so Back always reaches a page the
// user saw; and the report's rows of a run with only low-level tests.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Cfg.h"
#include "FlshBench.h"

namespace {

struct SkipSettings {
    SkipSettings(DWORD dwCharts, DWORD dwComparisons)
        : m_dwCharts(CCfg::BENCH_SkipCharts),
          m_dwComparisons(CCfg::BENCH_SkipComparisons)
    {
        CCfg::BENCH_SkipCharts = dwCharts;
        CCfg::BENCH_SkipComparisons = dwComparisons;
    }
    ~SkipSettings()
    {
        CCfg::BENCH_SkipCharts = m_dwCharts;
        CCfg::BENCH_SkipComparisons = m_dwComparisons;
    }
    DWORD m_dwCharts, m_dwComparisons;
};

}  // namespace

TEST(BenchmarkAction, PassedOverStepsAreSkippedBothWays)
{
    BENCHSTATS measured, empty;
    CFlshBench::ResetStats(&measured);
    CFlshBench::ResetStats(&empty);
    measured.m_qwTotals[BENCH_SERIES_RAW_READ_UNBUFFERED] = 1000;
    measured.m_qwHardwareIndex = 500;
    const struct {
        DWORD dwSkipCharts, dwSkipComparisons;
        const BENCHSTATS* pStats;
        int nStep;
        INT_PTR nResult;
        int nExpected;
    } cases[] = {
        {0, 0, &measured, eBenchStepRun, WIZ_NEXT, eBenchStepChart},
        {1, 0, &measured, eBenchStepRun, WIZ_NEXT, eBenchStepResults},
        {0, 0, &empty, eBenchStepRun, WIZ_NEXT, eBenchStepResults},
        {1, 0, &measured, eBenchStepResults, WIZ_BACK, eBenchStepRun},
        {0, 0, &measured, eBenchStepResults, WIZ_BACK, eBenchStepChart},
        {0, 0, &measured, eBenchStepSave, WIZ_NEXT, eBenchStepCompare},
        {0, 1, &measured, eBenchStepSave, WIZ_NEXT, eBenchStepReport},
        {0, 0, &empty, eBenchStepSave, WIZ_NEXT, eBenchStepReport},
        {0, 1, &measured, eBenchStepReport, WIZ_BACK, eBenchStepSave},
        {0, 0, &empty, eBenchStepReport, WIZ_BACK, eBenchStepSave},
        {0, 0, &measured, eBenchStepChoose, WIZ_BACK, eBenchStepEnd},
        {0, 0, &measured, eBenchStepRun, IDCANCEL, eBenchStepEnd},
        {0, 0, &measured, eBenchStepParams, WIZ_BACK, eBenchStepLowLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.nStep << " result " << c.nResult << " skips " << c.dwSkipCharts
                                        << c.dwSkipComparisons);
        SkipSettings skips(c.dwSkipCharts, c.dwSkipComparisons);
        EXPECT_EQ(NextBenchStep(c.nStep, c.nResult, *c.pStats), c.nExpected);
    }
}

TEST(BenchmarkAction, ReportOfOnlyLowLevelTestsHasNoIndexOrFileRows)
{
    BENCHSTATS s;
    CFlshBench::ResetStats(&s);
    s.m_qwTotals[BENCH_SERIES_RAW_READ_BUFFERED] = 153600;
    s.m_qwTotals[BENCH_SERIES_RAW_WRITE_UNBUFFERED] = 307200;
    s.m_qwHardwareIndex = 153600;
    CDlg_Report rep;
    FillCardBenchmarkReport(rep, s);
    ASSERT_EQ(rep.GetRowCount(), 2);
    EXPECT_EQ(rep.GetRow(0).strItem, CString(L"Low level buffered burst read test"));
    EXPECT_EQ(rep.GetRow(0).strValue, CString(L"1.0X (150.00 KB/sec)"));
    EXPECT_EQ(rep.GetRow(1).strItem, CString(L"Low level unbuffered burst write test"));
    EXPECT_EQ(rep.GetRow(1).strValue, CString(L"2.0X (300.00 KB/sec)"));
}
