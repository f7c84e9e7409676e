// The user-notification queue: one file in the device folder, read whole at
// every call and replaced whole (a new file moved over it) after a change,
// under a named mutex so that the device's processes take turns.
#include "ce/notify.h"

#include "ce/clock.h"
#include "ce/device.h"
#include "ce/wholefile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kMagic[8] = {'C', 'E', 'N', 'O', 'T', 'I', 'F', 'Y'};
const DWORD kVersion = 1;
const wchar_t kQueueFile[] = L"notifications.dat";
const size_t kMaxQueueBytes = 0x10000000;

struct Notification {
    DWORD handle = 0;
    DWORD type = 0;
    DWORD event = 0;
    std::wstring application, arguments;
    SYSTEMTIME start = {}, end = {};
    bool hasUser = false;
    DWORD flags = 0;
    std::wstring title, text, sound;
    DWORD maxSound = 0;
};

struct Queue {
    DWORD nextHandle = 1;
    std::vector<Notification> items;
};

// A text: its length in characters, then UTF-16LE.
bool ReadText(ce::ByteReader& in, std::wstring& out)
{
    DWORD chars = 0;
    return in.U32(chars) && in.Text(chars, out);
}

bool Parse(const std::string& bytes, Queue& queue)
{
    ce::ByteReader in(bytes);
    char magic[8];
    DWORD version = 0, count = 0;
    if (!in.Take(magic, 8) || memcmp(magic, kMagic, 8) != 0 || !in.U32(version) || version != kVersion ||
        !in.U32(queue.nextHandle) || !in.U32(count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        Notification n;
        DWORD hasUser = 0;
        if (!in.U32(n.handle) || !in.U32(n.type) || !in.U32(n.event) || !ReadText(in, n.application) ||
            !ReadText(in, n.arguments) || !in.Take(&n.start, sizeof(SYSTEMTIME)) ||
            !in.Take(&n.end, sizeof(SYSTEMTIME)) || !in.U32(hasUser) || hasUser > 1 || n.handle == 0)
            return false;
        n.hasUser = hasUser == 1;
        if (n.hasUser && (!in.U32(n.flags) || !ReadText(in, n.title) || !ReadText(in, n.text) ||
                          !ReadText(in, n.sound) || !in.U32(n.maxSound)))
            return false;
        queue.items.push_back(std::move(n));
    }
    return in.Left() == 0;
}

void Put(std::string& out, const void* data, size_t n) { out.append((const char*)data, n); }
void PutU32(std::string& out, DWORD v) { Put(out, &v, 4); }
void PutText(std::string& out, const std::wstring& text)
{
    PutU32(out, (DWORD)text.size());
    Put(out, text.data(), text.size() * 2);
}

std::string Serialise(const Queue& queue)
{
    std::string out(kMagic, 8);
    PutU32(out, kVersion);
    PutU32(out, queue.nextHandle);
    PutU32(out, (DWORD)queue.items.size());
    for (const Notification& n : queue.items) {
        PutU32(out, n.handle);
        PutU32(out, n.type);
        PutU32(out, n.event);
        PutText(out, n.application);
        PutText(out, n.arguments);
        Put(out, &n.start, sizeof(SYSTEMTIME));
        Put(out, &n.end, sizeof(SYSTEMTIME));
        PutU32(out, n.hasUser ? 1 : 0);
        if (n.hasUser) {
            PutU32(out, n.flags);
            PutText(out, n.title);
            PutText(out, n.text);
            PutText(out, n.sound);
            PutU32(out, n.maxSound);
        }
    }
    return out;
}

// The queue file of the running device and the lock around it; every call
// holds the lock from reading the file to writing it back.
class QueueFile {
public:
    QueueFile()
    {
        std::wstring dir = ce::DeviceDir();
        if (dir.empty())
            return;
        m_path = dir + kQueueFile;
        // One lock per device: mutex names take no backslash.
        std::wstring name = L"ce.notify:" + m_path;
        for (wchar_t& c : name)
            if (c == L'\\')
                c = L'/';
        m_mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (m_mutex)
            WaitForSingleObject(m_mutex, INFINITE);
    }
    ~QueueFile()
    {
        if (m_mutex) {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }

    // A missing file is an empty queue; a file that is no queue is refused
    // (ERROR_BAD_FORMAT) and left as it is.
    bool Load(Queue& queue)
    {
        if (m_path.empty()) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return false;
        }
        std::string bytes;
        if (!ce::ReadWholeFile(m_path, bytes, kMaxQueueBytes))
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        if (!Parse(bytes, queue)) {
            OutputDebugStringW((L"notify: not a notification queue: " + m_path + L"\n").c_str());
            SetLastError(ERROR_BAD_FORMAT);
            return false;
        }
        return true;
    }

    bool Save(const Queue& queue) { return ce::ReplaceWholeFile(m_path, Serialise(queue)); }

private:
    std::wstring m_path;
    HANDLE m_mutex = nullptr;
};

Notification* Find(Queue& queue, HANDLE handle)
{
    for (Notification& n : queue.items)
        if (n.handle == (DWORD)(UINT_PTR)handle && handle)
            return &n;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// A timed notification is signalled once its start lies in the past of the
// device's local clock; event notifications only through their event.
bool Signalled(const Notification& n)
{
    if (n.type == CNT_EVENT || n.start.wYear == 0)
        return false;
    SYSTEMTIME now;
    ce_GetLocalTime(&now);
    FILETIME a, b;
    if (!SystemTimeToFileTime(&n.start, &a) || !SystemTimeToFileTime(&now, &b))
        return false;
    return CompareFileTime(&a, &b) <= 0;
}

size_t TextBytes(const std::wstring& text) { return (text.size() + 1) * sizeof(wchar_t); }

WCHAR* CopyText(BYTE*& at, const std::wstring& text)
{
    WCHAR* out = (WCHAR*)at;
    memcpy(at, text.c_str(), TextBytes(text));
    at += TextBytes(text);
    return out;
}

}  // namespace

extern "C" {

BOOL WINAPI CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed)
{
    QueueFile file;
    Queue queue;
    if (!file.Load(queue))
        return FALSE;
    if (needed)
        *needed = (DWORD)queue.items.size();
    if (!handles || count == 0)
        return TRUE;
    if (count < queue.items.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    for (size_t i = 0; i < queue.items.size(); ++i)
        handles[i] = (HANDLE)(UINT_PTR)queue.items[i].handle;
    return TRUE;
}

BOOL WINAPI CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer)
{
    QueueFile file;
    Queue queue;
    if (!file.Load(queue))
        return FALSE;
    const Notification* n = Find(queue, notification);
    if (!n)
        return FALSE;
    size_t size = sizeof(CE_NOTIFICATION_INFO_HEADER) + sizeof(CE_NOTIFICATION_TRIGGER) + TextBytes(n->application) +
                  TextBytes(n->arguments);
    if (n->hasUser)
        size += sizeof(CE_USER_NOTIFICATION) + TextBytes(n->title) + TextBytes(n->text) + TextBytes(n->sound);
    if (needed)
        *needed = (DWORD)size;
    if (!buffer || bufferSize < size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(buffer, 0, size);
    auto* header = (CE_NOTIFICATION_INFO_HEADER*)buffer;
    auto* trigger = (CE_NOTIFICATION_TRIGGER*)(header + 1);
    BYTE* at = (BYTE*)(trigger + 1);
    header->hNotification = notification;
    header->dwStatus = Signalled(*n) ? CNS_SIGNALLED : 0;
    header->pcent = trigger;
    trigger->dwSize = sizeof(CE_NOTIFICATION_TRIGGER);
    trigger->dwType = n->type;
    trigger->dwEvent = n->event;
    trigger->stStartTime = n->start;
    trigger->stEndTime = n->end;
    if (n->hasUser) {
        auto* user = (CE_USER_NOTIFICATION*)at;
        at += sizeof(CE_USER_NOTIFICATION);
        header->pceun = user;
        user->ActionFlags = n->flags;
        user->nMaxSound = n->maxSound;
        user->pwszDialogTitle = CopyText(at, n->title);
        user->pwszDialogText = CopyText(at, n->text);
        user->pwszSound = CopyText(at, n->sound);
    }
    trigger->lpszApplication = CopyText(at, n->application);
    trigger->lpszArguments = CopyText(at, n->arguments);
    return TRUE;
}

BOOL WINAPI CeClearUserNotification(HANDLE notification)
{
    QueueFile file;
    Queue queue;
    if (!file.Load(queue))
        return FALSE;
    const Notification* n = Find(queue, notification);
    if (!n)
        return FALSE;
    queue.items.erase(queue.items.begin() + (n - queue.items.data()));
    return file.Save(queue);
}

HANDLE WINAPI CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger, CE_USER_NOTIFICATION* user)
{
    if (!trigger || trigger->dwSize < sizeof(CE_NOTIFICATION_TRIGGER) || trigger->dwType < CNT_EVENT ||
        trigger->dwType > CNT_CLASSICTIME || !trigger->lpszApplication) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QueueFile file;
    Queue queue;
    if (!file.Load(queue))
        return nullptr;
    Notification n;
    n.type = trigger->dwType;
    n.event = trigger->dwType == CNT_EVENT ? trigger->dwEvent : 0;
    n.application = trigger->lpszApplication;
    n.arguments = trigger->lpszArguments ? trigger->lpszArguments : L"";
    if (trigger->dwType != CNT_EVENT) {
        n.start = trigger->stStartTime;
        n.end = trigger->stEndTime;
    }
    if (user) {
        n.hasUser = true;
        n.flags = user->ActionFlags;
        n.title = user->pwszDialogTitle ? user->pwszDialogTitle : L"";
        n.text = user->pwszDialogText ? user->pwszDialogText : L"";
        n.sound = user->pwszSound ? user->pwszSound : L"";
        n.maxSound = user->nMaxSound;
    }
    if (notification) {
        Notification* old = Find(queue, notification);
        if (!old)
            return nullptr;
        n.handle = old->handle;
        *old = std::move(n);
    } else {
        n.handle = queue.nextHandle++;
        queue.items.push_back(std::move(n));
    }
    HANDLE handle = (HANDLE)(UINT_PTR)(notification ? (DWORD)(UINT_PTR)notification : queue.items.back().handle);
    return file.Save(queue) ? handle : nullptr;
}

}  // extern "C"
