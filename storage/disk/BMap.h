// A fixed-size bit map over the indexes 0 to N-1.
#pragma once

#include "FATLog.h"

class CBMap {
public:
    CBMap();
    virtual ~CBMap();

    BOOL Create(DWORD dwNumEntries);
    BOOL InitMap();
    void SetAt(DWORD dwIndex);
    BOOL GetAt(DWORD dwIndex);
    void Finalize();

    DWORD GetNumEntries() const { return m_dwNumEntries; }
    DWORD GetBufferSize() const { return m_dwBufferSize; }

private:
    CBMap(const CBMap&) = delete;
    CBMap& operator=(const CBMap&) = delete;

    BYTE* m_pBuffer;
    DWORD m_dwBufferSize;
    DWORD m_dwNumEntries;
};
