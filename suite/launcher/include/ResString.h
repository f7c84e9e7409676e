// CResString: one string of the launcher module's string table, owned.
#pragma once

#include <ceplatform.h>

class CResString {
public:
    CResString() {}
    explicit CResString(UINT id) { Load(id); }
    ~CResString() { Free(); }
    CResString(const CResString&) = delete;
    CResString& operator=(const CResString&) = delete;

    // 0 loaded, 1 already holding a string, E_FAIL no such string, E_OUTOFMEMORY.
    HRESULT Load(UINT id);
    void Free();
    const wchar_t* Get() const { return m_pszText; }

private:
    wchar_t* m_pszText = nullptr;
};
