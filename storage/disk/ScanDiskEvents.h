// Observer interfaces of the volume checker and the fragmentation check.
#pragma once

#include <windows.h>

struct FATFINDDATA;

// Answers of the checker's questions (message-box results).
#define SCANDISK_ANSWER_YES       6
#define SCANDISK_ANSWER_NO        7
#define SCANDISK_ANSWER_YESTOALL  0x9010
#define SCANDISK_ANSWER_NOTOALL   0x9011

// The volume checker's event sink: progress, findings and repair questions.
class IScanDiskEvents
{
public:
    virtual ~IScanDiskEvents() {}
    virtual LONG OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2,
                         DWORD dwNum1, DWORD dwNum2, DWORD dwNum3, DWORD dwNum4)
    {
        (void)dwCode; (void)pszText1; (void)pszText2;
        (void)dwNum1; (void)dwNum2; (void)dwNum3; (void)dwNum4;
        return SCANDISK_ANSWER_NO;
    }
};

// Receives every fragmented file or folder the fragmentation check meets.
class IFragItemSink
{
public:
    virtual void OnFragItem(LPCWSTR pszFolder, FATFINDDATA* pFind, DWORD dwFragmented, DWORD dwClusters) = 0;
protected:
    ~IFragItemSink() {}
};
