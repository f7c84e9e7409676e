// corvanta's dialogs opened from the program's main dialog in the test
// device, as the user opens them; message boxes are recorded and answered
// Yes (or OK where there is no Yes).
#pragma once

#include "app_fixture.h"

#include <functional>

class DialogsTest : public AppTest {
protected:
    // Runs the program; open() runs a dialog modally from the main dialog.
    // When the dialog of templateId has come up and ready(h) holds, steps(h)
    // run once; the dialog is then ended with a click on closeId (0: the steps
    // end it).
    void RunDialog(UINT templateId, const std::function<void(CCorvantaDlg&)>& open,
                   const std::function<bool(HWND)>& ready, const std::function<void(HWND)>& steps, int closeId);

    // A second dialog the steps open: its own steps run once it is ready.
    UINT m_nInnerTemplate = 0;
    std::function<bool(HWND)> m_innerReady;
    std::function<void(HWND)> m_innerSteps;
};
