// CTaskCloseWnd: the task and close button the launcher lays over the right
// end of the shell's title bar, one per process. It closes the program in
// front (or presses the shell's own button), lists the running programs in
// the task menu with the close-all, power and lock commands, and closes
// programs left in the background longer than "AutoCloseMS" minutes.
#pragma once

#include "OrbBmp.h"

#include <ceplatform.h>

#define TASK_MAX_ENTRIES 32
// Timers of the window.
#define TIMER_CLOSE_HOLD 1235
#define TIMER_FRONT_POLL 1236
#define TIMER_RECAPTURE 1237
#define CLOSE_HOLD_MS 500
#define FRONT_POLL_MS 250
#define RECAPTURE_MS 1000
// Polls between two automatic-closing passes, and passes between two hint checks.
#define POLLS_PER_AUTO_CLOSE 240
#define PASSES_PER_HINT_CHECK 60
// The marker of a WM_CLOSE that really closes the window.
#define TOOL_CLOSE_MARKER 0x1234
// Task menu command ids.
#define IDM_TASK_SEPARATOR 742
#define IDM_TASK_CLOSE_ALL 743
#define IDM_TASK_CLOSE_OTHERS 744
#define IDM_TASK_POWER_OFF 745
#define IDM_TASK_LOCK 746
#define IDM_TASK_FIRST 747

// What a window in front is to the close button.
enum TaskWindowKind { TaskWindowProgram = 0, TaskWindowToday = 1, TaskWindowExplorer = 2 };

struct TaskEntry {
    HWND hwnd;
    wchar_t* title;
    HICON icon;
    BOOL listed;  // the first window with its title
};

struct AutoCloseEntry {
    HWND hwnd;
    HICON icon;
    BOOL listed;
    // Local time at which the window was first seen: a whole date and time,
    // so that an age across midnight is still right.
    ULONGLONG firstSeen;
};

class CTaskCloseWnd {
public:
    static CTaskCloseWnd* Instance();
    static void DeleteInstance();

    void LoadImages(HDC dc);
    void Show();
    BOOL Hide();
    void Refresh();
    HWND Window() const { return m_hWnd; }

    static int WindowKind(HWND hwnd);
    // The top-level program windows, at most 32; same titles listed once.
    void RefreshTasks();
    DWORD TaskCount() const { return m_dwTaskCount; }
    const TaskEntry& Task(DWORD i) const { return m_tasks[i]; }
    // 1 when the target was sent WM_CLOSE; the Today screen and File Explorer
    // only get the shell's close button pressed.
    BOOL CloseProgram(HWND owner, HWND target);
    // Closes every window with the target's title.
    BOOL CloseProgramGroup(HWND owner, HWND target);
    void CloseAllTasks(HWND spared);
    void PressShellClose(HWND titleBar);
    void ShowTaskMenu();
    // One automatic-closing pass.
    void AutoClose();
    // Windows the automatic closing follows now.
    int TrackedCount() const;
    // The task menu's commands, as the menu sends them.
    void OnCommand(UINT id);
    // The one-time hint about editing icons, more than two days after the
    // launcher's first run.
    void CheckHint();
    // Whether "\Windows\password.cpl" offers "LockDevice".
    static BOOL CanLockDevice();

private:
    CTaskCloseWnd();
    virtual ~CTaskCloseWnd();
    CTaskCloseWnd(const CTaskCloseWnd&) = delete;
    CTaskCloseWnd& operator=(const CTaskCloseWnd&) = delete;

    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HWND hwnd, HDC dc);
    void Capture();
    void FreeBackground();
    void OnPenDown(int x, int y);
    void OnPenUp(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnPoll();
    void UpdateFront();
    void MeasureItem(MEASUREITEMSTRUCT& mis);
    void DrawItem(const DRAWITEMSTRUCT& dis);
    void ClearTasks();
    void ClearAutoClose();
    HWND FindTitleBar();
    BOOL UnregisterWindowClass();
    int ScreenWidth() const;

    ATOM m_atom = 0;
    HWND m_hWnd = nullptr;
    DWORD m_dwPressTime = 0;
    HPEN m_hMenuPen = nullptr;
    COLORREF m_crMenuText = 0xFFFFFF;
    COrbBmp m_closeImage, m_popupImage, m_todayImage;
    BOOL m_bPressed = FALSE;
    BOOL m_bSpecialTarget = FALSE;
    BOOL m_bOkStyle = FALSE;
    int m_nFrontKind = TaskWindowProgram;
    HWND m_hLastFront = nullptr;
    HWND m_hTitleBar = nullptr;
    TaskEntry m_tasks[TASK_MAX_ENTRIES] = {};
    DWORD m_dwTaskCount = 0;
    BOOL m_bRecapture = TRUE;
    HDC m_hBackDC = nullptr;
    HBITMAP m_hBackBitmap = nullptr, m_hOldBackBitmap = nullptr;
    int m_nMenuHeight = 0;
    int m_nPollCounter = POLLS_PER_AUTO_CLOSE;
    AutoCloseEntry m_autoClose[TASK_MAX_ENTRIES] = {};
    int m_nHourCounter = 0;
};
