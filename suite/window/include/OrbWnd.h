// COrbWnd: the suite's base class of windows and dialogs. One static procedure
// serves both; it binds the window to its object through the window's user
// data and turns each message into a virtual handler, which reports whether it
// handled the message. Each module that uses it compiles it in.
#pragma once

#include <ceplatform.h>

#include <string>
#include <vector>

class COrbWnd {
public:
    COrbWnd();
    virtual ~COrbWnd();
    COrbWnd(const COrbWnd&) = delete;
    COrbWnd& operator=(const COrbWnd&) = delete;

    // Closes the window (DestroyWindow, or EndDialog with 1 for a dialog) and
    // unregisters the class this object registered; 1.
    int Destroy();
    // A modal dialog of the template; 1 at once when this object's window (or
    // its owned windows) already exists, which is brought to the front instead.
    INT_PTR DoModal(HWND parent, HINSTANCE module, UINT dialogId);
    BOOL DoModeless(HWND parent, HINSTANCE module, UINT dialogId);
    // A plain window of a class registered for it ("OrbClassDefault" when the
    // name is empty); 1 without a second window when one of that class and
    // name runs already.
    BOOL Create(const wchar_t* windowName, HWND parent, HINSTANCE module, const wchar_t* className, int x, int y,
                int width, int height, DWORD exStyle, DWORD style);
    ATOM RegisterWindowClass();
    // Brings this object's window, or a running one of the stored class and
    // this name, to the front with its owned windows; 0 when there is none.
    BOOL ActivateExisting(const wchar_t* windowName);

    static LRESULT CALLBACK ProcWnd(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

protected:
    virtual LRESULT OnPaintMessage(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPaint(HWND hwnd, HDC dc, RECT& client);
    virtual LRESULT OnSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDrawItem(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMeasureItem(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnChar(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnEraseBkgnd(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUser(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonUp(HWND hwnd, POINT& pt);
    virtual LRESULT OnLButtonDown(HWND hwnd, POINT& pt);
    virtual LRESULT OnMouseMove(HWND hwnd, POINT& pt);
    virtual LRESULT OnTimer(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnActivate(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHotKey(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnReserved(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHScroll(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnVScroll(HWND hwnd, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_hModule = nullptr;
    ATOM m_atomClass = 0;
    std::wstring m_strClassName;
    BOOL m_bPlainWindow = FALSE;  // made by Create
    BOOL m_bModal = FALSE;        // made by DoModal, closed with EndDialog
    UINT m_uTemplateId = 0;       // the dialog's template, for the test agent

private:
    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The state of a new dialog and its template made ready for the device.
    const DLGTEMPLATE* PrepareDialog(HINSTANCE module, UINT dialogId, BOOL modal);

    std::vector<BYTE> m_template;
};
