// The coming appointments: one record per appointment, the list that keeps
// the first ones in start order, and the query that fills it from the
// device's Pocket Outlook calendar.
#pragma once

#include <windows.h>

#define APPT_TEXT_MAX 128
#define APPOINTMENT_LIST_MAX 50
// The days ahead that the query covers.
#define APPOINTMENT_QUERY_DAYS 30.0

struct APPTINFO {
    SYSTEMTIME stStart;  // local
    SYSTEMTIME stEnd;    // local
    BOOL bAllDayEvent;
    WCHAR szSubject[APPT_TEXT_MAX];  // at most 127 characters
    WCHAR szLocation[APPT_TEXT_MAX];
};

class CAppointmentList {
public:
    CAppointmentList();
    virtual ~CAppointmentList();

    void Clear();
    // A copy, after every entry that does not start later; false when the list is full.
    bool Insert(const APPTINFO& info);
    // NULL outside 0 ... Count() - 1.
    const APPTINFO* At(int index) const;
    int Count() const { return m_nCount; }

private:
    CAppointmentList(const CAppointmentList&) = delete;
    CAppointmentList& operator=(const CAppointmentList&) = delete;

    APPTINFO* m_pEntries[APPOINTMENT_LIST_MAX];
    int m_nCount;
};

// Empties the list and fills it with the calendar's appointments from today's
// date to 30 days ahead, recurrences included; whether at least one was read.
bool QueryAppointments(APPTINFO& work, CAppointmentList& list);

// The two lines the appointment view shows for an entry, seen at `now` (local):
// when and what, then the time span or "All Day", and the location.
void FormatAppointmentLines(const APPTINFO& info, const SYSTEMTIME& now, wchar_t* line1, int line1Size, wchar_t* line2,
                            int line2Size);
