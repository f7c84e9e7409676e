// Dialogs that open one another, driven in the order they appear: each
// expected appearance of a template runs its step once the dialog is ready.
// Message boxes are recorded (m_Boxes) and answered with m_nBoxAnswer.
#pragma once

#include "app_fixture.h"

#include <deque>
#include <functional>
#include <map>

class ScriptedDialogsTest : public AppTest {
protected:
    using Ready = std::function<bool(HWND)>;
    using Act = std::function<void(HWND)>;

    // The next appearance of the template runs act (which ends the dialog)
    // once ready holds.
    void Expect(UINT templateId, Act act, Ready ready = nullptr);
    // Runs open() from the main dialog; every expected step must have run.
    void RunScript(const std::function<void(CCorvantaDlg&)>& open);

    template <class T>
    static T& Dlg(HWND h)
    {
        return *static_cast<T*>(CWnd::FromHandlePermanent(h));
    }

    // A row of a list selected as a tap leaves it, with the tap's notification.
    static void TapRow(HWND hDlg, int nListId, int nRow);
    // Text typed into a combo box's edit, with the notification typing sends.
    static void TypeText(HWND hDlg, int nComboId, const std::wstring& text);
    // A radio button of a group chosen as a tap does.
    static void ChooseRadio(HWND hDlg, int nFirst, int nLast, int nId);
    static void Command(HWND hDlg, UINT nCommand);
    // The device's screen, once what is queued (repaints too) was handled,
    // as a test artifact under corvanta\.
    static void Screenshot(const std::wstring& name);

private:
    struct Step {
        Ready ready;
        Act act;
    };
    std::map<UINT, std::deque<Step>> m_steps;
};
