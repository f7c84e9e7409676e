#include "AppointmentList.h"

#include "OrbString.h"

#include <ce/poom.h>

#include <cmath>
#include <new>

namespace {

void Log(const wchar_t* text)
{
    OutputDebugStringW(L"datebelt: ");
    OutputDebugStringW(text);
    OutputDebugStringW(L"\n");
}

double OleDate(const SYSTEMTIME& st)
{
    double date = 0;
    SYSTEMTIME copy = st;
    return SystemTimeToVariantTime(&copy, &date) ? date : 0;
}

void CopyText(WCHAR* dst, BSTR src)
{
    // Longer texts are cut to 127 characters.
    lstrcpynW(dst, src ? src : L"", APPT_TEXT_MAX);
}

// The application object's part of a query, once it is logged on.
bool ReadCalendar(IPOutlookApp* app, APPTINFO& work, CAppointmentList& list)
{
    IFolder* folder = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderCalendar, &folder)) || !folder) {
        Log(L"the calendar has no default folder");
        return false;
    }
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(folder->get_Items(&items)) || !items) {
        Log(L"the calendar folder has no items");
        folder->Release();
        return false;
    }

    SYSTEMTIME now, until;
    GetLocalTime(&now);
    DATE dateNow = 0;
    app->SystemTimeToVariantTime(&now, &dateNow);
    items->put_IncludeRecurrences(VARIANT_TRUE);
    app->VariantTimeToSystemTime(dateNow + APPOINTMENT_QUERY_DAYS, &until);
    until.wHour = until.wMinute = until.wSecond = until.wMilliseconds = 0;

    wchar_t from[64] = L"", to[64] = L"", restriction[256];
    GetDateFormatW(0, DATE_SHORTDATE, &now, nullptr, from, ARRAYSIZE(from));
    GetDateFormatW(0, DATE_SHORTDATE, &until, nullptr, to, ARRAYSIZE(to));
    COrbString::Instance()->Format(restriction, ARRAYSIZE(restriction), L"[Start] >= \"%s\" and [End] <= \"%s\"", from,
                                   to);
    BSTR text = SysAllocString(restriction);
    IPOutlookItemCollection* restricted = nullptr;
    items->Restrict(text, &restricted);
    SysFreeString(text);
    items->Release();

    if (restricted) {
        BSTR key = SysAllocString(L"[Start]");
        bool sorted = SUCCEEDED(restricted->Sort(key, VARIANT_FALSE));
        SysFreeString(key);
        for (int index = 1;; ++index) {
            IDispatch* item = nullptr;
            if (FAILED(restricted->Item(index, &item)) || !item)
                break;
            IAppointment* appt = nullptr;
            if (SUCCEEDED(item->QueryInterface(IID_IAppointment, (void**)&appt)) && appt) {
                DATE start = 0, end = 0;
                VARIANT_BOOL allDay = VARIANT_FALSE;
                BSTR subject = nullptr, location = nullptr;
                appt->get_Start(&start);
                appt->get_AllDayEvent(&allDay);
                appt->get_End(&end);
                appt->get_Subject(&subject);
                appt->get_Location(&location);
                SYSTEMTIME st = {}, en = {};
                // An appointment that ends before it starts has no time span to show.
                if (end >= start && SUCCEEDED(app->VariantTimeToSystemTime(start, &st)) &&
                    SUCCEEDED(app->VariantTimeToSystemTime(end, &en))) {
                    work.stStart = st;
                    work.stEnd = en;
                    work.bAllDayEvent = allDay == VARIANT_TRUE;
                    CopyText(work.szSubject, subject);
                    CopyText(work.szLocation, location);
                    list.Insert(work);
                }
                SysFreeString(subject);
                SysFreeString(location);
                appt->Release();
            }
            item->Release();
            // In start order nothing after a full list gets in; a large calendar
            // must not hold up the Today screen.
            if (sorted && list.Count() == APPOINTMENT_LIST_MAX)
                break;
        }
        restricted->Release();
    }
    folder->Release();
    return true;
}

}  // namespace

CAppointmentList::CAppointmentList() : m_nCount(0)
{
    for (APPTINFO*& entry : m_pEntries)
        entry = nullptr;
}

CAppointmentList::~CAppointmentList() { Clear(); }

void CAppointmentList::Clear()
{
    for (int i = 0; i < m_nCount; ++i) {
        delete m_pEntries[i];
        m_pEntries[i] = nullptr;
    }
    m_nCount = 0;
}

bool CAppointmentList::Insert(const APPTINFO& info)
{
    if (m_nCount >= APPOINTMENT_LIST_MAX)
        return false;
    APPTINFO* copy = new (std::nothrow) APPTINFO(info);
    if (!copy)
        return false;
    double start = OleDate(info.stStart);
    int at = 0;
    while (at < m_nCount && OleDate(m_pEntries[at]->stStart) <= start)
        ++at;
    for (int i = m_nCount; i > at; --i)
        m_pEntries[i] = m_pEntries[i - 1];
    m_pEntries[at] = copy;
    ++m_nCount;
    return true;
}

const APPTINFO* CAppointmentList::At(int index) const
{
    return index >= 0 && index < m_nCount ? m_pEntries[index] : nullptr;
}

bool QueryAppointments(APPTINFO& work, CAppointmentList& list)
{
    list.Clear();
    // COM for this thread, here rather than at load (the loader's lock is held
    // there); a host thread that already chose another model keeps it.
    HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        Log(L"COM could not be initialised");
        return false;
    }
    memset(&work, 0, sizeof(work));
    IPOutlookApp* app = nullptr;
    bool ok = false;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, (void**)&app)) ||
        !app) {
        Log(L"the calendar application object cannot be made");
    } else {
        if (FAILED(app->Logon(0))) {
            Log(L"the calendar refused the logon");
        } else {
            ok = ReadCalendar(app, work, list);
            app->Logoff();
        }
        app->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok && work.stStart.wYear != 0;
}

void FormatAppointmentLines(const APPTINFO& info, const SYSTEMTIME& now, wchar_t* line1, int line1Size, wchar_t* line2,
                            int line2Size)
{
    COrbString* str = COrbString::Instance();
    int days = (int)std::floor(OleDate(info.stStart)) - (int)std::floor(OleDate(now));
    wchar_t when[64] = L"";
    if (days >= 8) {
        GetDateFormatW(0, 0, &info.stStart, L"MMM dd", when, ARRAYSIZE(when));
        str->Format(line1, line1Size, L"%s: %s", when, info.szSubject);
    } else if (days >= 2) {
        GetDateFormatW(0, 0, &info.stStart, L"dddd", when, ARRAYSIZE(when));
        str->Format(line1, line1Size, L"%s: %s", when, info.szSubject);
    } else if (days == 1) {
        str->Format(line1, line1Size, L"Tomorrow: %s", info.szSubject);
    } else {
        lstrcpynW(line1, info.szSubject, line1Size);
    }

    wchar_t span[160] = L"";
    if (info.bAllDayEvent) {
        lstrcpynW(span, L"All Day", ARRAYSIZE(span));
    } else {
        wchar_t start[64] = L"", end[64] = L"";
        GetTimeFormatW(0, TIME_NOSECONDS, &info.stStart, nullptr, start, ARRAYSIZE(start));
        GetTimeFormatW(0, TIME_NOSECONDS, &info.stEnd, nullptr, end, ARRAYSIZE(end));
        str->Format(span, ARRAYSIZE(span), L"%s-%s", start, end);
    }
    if (info.szLocation[0])
        str->Format(line2, line2Size, L"%s (%s)", span, info.szLocation);
    else
        lstrcpynW(line2, span, line2Size);
}
