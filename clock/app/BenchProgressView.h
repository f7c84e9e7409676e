// The benchmark's progress as the user sees it: the engine drives this view,
// which opens dialog 132 for the run and closes it at the end.
#pragma once

#include "Benchmark.h"

#include <memory>

class CDlgBenchProgress;

class CBenchProgressView : public corvanta::IBenchmarkProgress {
public:
    CBenchProgressView();
    ~CBenchProgressView() override;

    void Open() override;
    void SetCaption(const std::wstring& strText) override;
    void SetHeading(const std::wstring& strText) override;
    void SetStep(const std::wstring& strText) override;
    void SetPos(int nPos) override;
    void Refresh() override;
    void Close() override;

    // The dialog while a run shows it, else NULL.
    CDlgBenchProgress* GetDialog() const { return m_pDlg.get(); }

private:
    std::unique_ptr<CDlgBenchProgress> m_pDlg;
};
