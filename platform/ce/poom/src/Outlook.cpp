// The application object and what it hands out: folders, item collections,
// appointments and tasks, all in-process and registration-free.
#define CE_POOM_NO_REDIRECT
#include "ce/poom.h"

#include "PimStore.h"
#include "Restriction.h"
#include "TimeZones.h"

#include <algorithm>
#include <memory>

namespace {

typedef std::shared_ptr<const std::vector<PimItem>> ItemsPtr;

// IUnknown and an IDispatch without type information for one interface of ours.
template <class Interface>
class CDispatchObject : public Interface {
public:
    explicit CDispatchObject(const IID& iid) : m_iid(iid) {}
    virtual ~CDispatchObject() {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_iid) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

private:
    LONG m_refs = 1;
    const IID& m_iid;
};

HRESULT ReturnText(const std::wstring& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), (UINT)text.size());
    return *out ? S_OK : E_OUTOFMEMORY;
}

class CAppointment : public CDispatchObject<IAppointment> {
public:
    explicit CAppointment(const PimItem& item) : CDispatchObject(IID_IAppointment), m_item(item) {}
    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* subject) override { return ReturnText(m_item.subject, subject); }
    HRESULT STDMETHODCALLTYPE get_Location(BSTR* location) override { return ReturnText(m_item.location, location); }
    HRESULT STDMETHODCALLTYPE get_Start(DATE* start) override { return Put(m_item.start, start); }
    HRESULT STDMETHODCALLTYPE get_End(DATE* end) override { return Put(m_item.end, end); }
    HRESULT STDMETHODCALLTYPE get_AllDayEvent(VARIANT_BOOL* allDay) override
    {
        return Put<VARIANT_BOOL>(m_item.allDay ? VARIANT_TRUE : VARIANT_FALSE, allDay);
    }

private:
    template <class T>
    static HRESULT Put(T value, T* out)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    PimItem m_item;
};

class CTask : public CDispatchObject<IPOutlookTask> {
public:
    explicit CTask(const PimItem& item) : CDispatchObject(IID_IPOutlookTask), m_item(item) {}
    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* subject) override { return ReturnText(m_item.subject, subject); }
    HRESULT STDMETHODCALLTYPE get_Complete(VARIANT_BOOL* complete) override
    {
        if (!complete)
            return E_POINTER;
        *complete = m_item.complete ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    PimItem m_item;
};

class CItemCollection : public CDispatchObject<IPOutlookItemCollection> {
public:
    CItemCollection(int folder, ItemsPtr items)
        : CDispatchObject(IID_IPOutlookItemCollection),
          m_folder(folder),
          m_items(items)
    {
    }

    HRESULT STDMETHODCALLTYPE get_Count(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = (int)m_items->size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_IncludeRecurrences(VARIANT_BOOL include) override
    {
        m_includeRecurrences = include == VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Restrict(BSTR text, IPOutlookItemCollection** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        CRestriction restriction;
        if (!restriction.Parse(text)) {
            OutputDebugStringW(L"poom: a restriction that cannot be read\n");
            return E_INVALIDARG;
        }
        ItemsPtr matched = std::make_shared<const std::vector<PimItem>>(
            restriction.Apply(*m_items, m_includeRecurrences && m_folder == olFolderCalendar));
        *result = new CItemCollection(m_folder, matched);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Sort(BSTR property, VARIANT_BOOL descending) override
    {
        bool byStart = property && lstrcmpiW(property, L"[Start]") == 0;
        if (!byStart && !(property && lstrcmpiW(property, L"[End]") == 0))
            return E_INVALIDARG;
        std::vector<PimItem> sorted = *m_items;
        // Equal keys keep the calendar's order.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const PimItem& a, const PimItem& b) {
            DATE ka = byStart ? a.start : a.end, kb = byStart ? b.start : b.end;
            return descending == VARIANT_TRUE ? ka > kb : ka < kb;
        });
        m_items = std::make_shared<const std::vector<PimItem>>(std::move(sorted));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(int index, IDispatch** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > (int)m_items->size())
            return E_INVALIDARG;
        const PimItem& entry = (*m_items)[index - 1];
        if (m_folder == olFolderCalendar)
            *item = new CAppointment(entry);
        else
            *item = new CTask(entry);
        return S_OK;
    }

private:
    int m_folder;
    ItemsPtr m_items;
    bool m_includeRecurrences = false;
};

class CFolder : public CDispatchObject<IFolder> {
public:
    CFolder(int folder, ItemsPtr items) : CDispatchObject(IID_IFolder), m_folder(folder), m_items(items) {}
    HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) override
    {
        if (!items)
            return E_POINTER;
        *items = new CItemCollection(m_folder, m_items);
        return S_OK;
    }

private:
    int m_folder;
    ItemsPtr m_items;
};

class COutlookApp : public CDispatchObject<IPOutlookApp> {
public:
    COutlookApp() : CDispatchObject(IID_IPOutlookApp) {}

    HRESULT STDMETHODCALLTYPE Logon(long) override
    {
        PimStore store;
        if (!ReadPimStore(POOM_STORE, store)) {
            Logoff();
            return E_FAIL;
        }
        m_appointments = std::make_shared<const std::vector<PimItem>>(std::move(store.appointments));
        m_tasks = std::make_shared<const std::vector<PimItem>>(std::move(store.tasks));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Logoff() override
    {
        m_appointments.reset();
        m_tasks.reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        ItemsPtr items = folder == olFolderCalendar ? m_appointments : folder == olFolderTasks ? m_tasks : nullptr;
        if (folder != olFolderCalendar && folder != olFolderTasks)
            return E_INVALIDARG;
        if (!items)
            return E_FAIL;  // not logged on
        *result = new CFolder(folder, items);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimeZoneInformationFromIndex(int index, TIME_ZONE_INFORMATION* zone) override;
    HRESULT STDMETHODCALLTYPE SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date) override
    {
        if (!time || !date)
            return E_POINTER;
        return ::SystemTimeToVariantTime(time, date) ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) override
    {
        if (!time)
            return E_POINTER;
        return ::VariantTimeToSystemTime(date, time) ? S_OK : E_INVALIDARG;
    }

private:
    ItemsPtr m_appointments;
    ItemsPtr m_tasks;
};

}  // namespace


HRESULT STDMETHODCALLTYPE COutlookApp::GetTimeZoneInformationFromIndex(int index, TIME_ZONE_INFORMATION* zone)
{
    if (!zone)
        return E_POINTER;
    return LookUpTimeZone(index, *zone) ? S_OK : E_INVALIDARG;
}

extern "C" {

HRESULT WINAPI ce_CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (clsid != CLSID_Application)
        return ::CoCreateInstance(clsid, outer, context, iid, object);
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    COutlookApp* app = new COutlookApp;
    HRESULT hr = app->QueryInterface(iid, object);
    app->Release();
    return hr;
}

HRESULT WINAPI ce_CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (progId && clsid && lstrcmpiW(progId, POOM_PROGID) == 0) {
        *clsid = CLSID_Application;
        return S_OK;
    }
    return ::CLSIDFromProgID(progId, clsid);
}

}  // extern "C"
