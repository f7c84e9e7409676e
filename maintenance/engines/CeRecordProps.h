// The properties of one object-store record, read by CCeDatabase::ReadRecord,
// as texts and size estimates.
#pragma once

#include "ProgramStart.h"

#include "ce/cedb.h"

class CCeRecordProps {
public:
    CCeRecordProps();
    virtual ~CCeRecordProps();
    CCeRecordProps(const CCeRecordProps&) = delete;
    CCeRecordProps& operator=(const CCeRecordProps&) = delete;

    // FALSE, with an empty text, for an index out of range, a property not
    // found or a type without a text.
    BOOL GetPropText(int nIndex, CString& strText) const;
    // The first property with the id of propTag, whatever its type; FALSE,
    // with the text untouched, when there is none.
    BOOL FindPropText(CEPROPID propTag, CString& strText) const;
    // Bytes the property is taken to occupy: its value text (two bytes a
    // character) plus its value.
    DWORD GetPropSize(int nIndex) const;
    DWORD GetRecordSize() const;

    const CEPROPVAL* GetProps() const { return (const CEPROPVAL*)m_pBuffer; }
    int GetPropCount() const { return (int)m_wProps; }

    CEOID m_oid;
    DWORD m_wProps;
    DWORD m_cbBuffer;
    LPBYTE m_pBuffer;
    BOOL m_bSystemBuffer;  // allocated by the system (LocalFree), else ours (delete[])

    // Frees the buffer before a read hands it to the system to fill.
    void FreeBuffer();
};

// "CEVT_I2" ... ; "???" and FALSE for a type the store does not keep.
BOOL GetCeTypeName(WORD wType, CString& strName);
// Lower-case hex digits, a space after each of the first 512 bytes, "..."
// after the 513th, which is the last shown.
void FormatBlobHex(DWORD cbBytes, const BYTE* pBytes, CString& strText);
