// The device's Pocket Outlook subset: the calendar, the tasks and the
// time-zone table through an in-process COM server of the platform. The
// interfaces are our own subset; the application object is made with
// CoCreateInstance(CLSID_Application) or the ProgID "PocketOutlook.Application",
// which the bridge serves itself (registration-free, Wine's classes untouched).
#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

// The store: the object-store volume of the device's root.
#define POOM_STORE L"\\pim.vol"
#define POOM_APPOINTMENTS_DB L"Appointments"
#define POOM_TASKS_DB L"Tasks"

// Default folders of GetDefaultFolder.
#define olFolderCalendar 9
#define olFolderTasks 13

#define POOM_PROGID L"PocketOutlook.Application"

extern "C" {
extern const CLSID CLSID_Application;
extern const IID IID_IPOutlookApp;
extern const IID IID_IFolder;
extern const IID IID_IPOutlookItemCollection;
extern const IID IID_IAppointment;
extern const IID IID_IPOutlookTask;
}

struct IPOutlookItemCollection;

struct IFolder : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) = 0;
};

struct IPOutlookItemCollection : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
    // With VARIANT_TRUE, a restriction lists each occurrence of a recurring item inside its window.
    virtual HRESULT STDMETHODCALLTYPE put_IncludeRecurrences(VARIANT_BOOL include) = 0;
    // "[Start] >= \"<date>\" and [End] <= \"<date>\"", dates in the user locale's short-date format.
    virtual HRESULT STDMETHODCALLTYPE Restrict(BSTR restriction, IPOutlookItemCollection** result) = 0;
    // "[Start]"; equal keys keep their order.
    virtual HRESULT STDMETHODCALLTYPE Sort(BSTR property, VARIANT_BOOL descending) = 0;
    // 1-based.
    virtual HRESULT STDMETHODCALLTYPE Item(int index, IDispatch** item) = 0;
};

struct IAppointment : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* subject) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Location(BSTR* location) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Start(DATE* start) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_End(DATE* end) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AllDayEvent(VARIANT_BOOL* allDay) = 0;
};

// Named apart from the task scheduler's ITask, whose id the system's uuid library also defines.
struct IPOutlookTask : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* subject) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Complete(VARIANT_BOOL* complete) = 0;
};

struct IPOutlookApp : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Logon(long hwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE Logoff() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) = 0;
    // The zone of a CE time-zone index; E_INVALIDARG for an index the table lacks.
    virtual HRESULT STDMETHODCALLTYPE GetTimeZoneInformationFromIndex(int index, TIME_ZONE_INFORMATION* zone) = 0;
    virtual HRESULT STDMETHODCALLTYPE SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date) = 0;
    virtual HRESULT STDMETHODCALLTYPE VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) = 0;
};

extern "C" {
// The application class made here, every other class by Wine.
HRESULT WINAPI ce_CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
HRESULT WINAPI ce_CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
}

#ifndef CE_POOM_NO_REDIRECT
#define CoCreateInstance ce_CoCreateInstance
#define CLSIDFromProgID ce_CLSIDFromProgID
#endif
