// CGeneral: the installer wizard. It walks from the welcome page through the
// three product pages, the extra packages and the device generation to the
// finish page, and hands the chosen package descriptions to the desktop
// application manager.
#pragma once

#include "Bmp.h"

#include <string>

class CGeneral {
public:
    // Wizard states; the product pages are 0 to 2.
    enum State { StateWelcome = 3, StateExtras = 4, StateGeneration = 5, StateFinish = 6 };
    static const int kProducts = 3;
    static const int kExtras = 3;
    static const int kGenerations = 4;

    CGeneral();
    virtual ~CGeneral();
    CGeneral(const CGeneral&) = delete;
    CGeneral& operator=(const CGeneral&) = delete;

    // Loads the texts and creates the title font.
    void Prepare(HINSTANCE module);
    // The application manager: its registered path, or where it is usually installed.
    void FindManager();
    INT_PTR RunWizard();

    static INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    struct Product {
        wchar_t title[64];
        wchar_t description[1000];
        CBmp picture;
    };

    void OnInitDialog(HWND dlg);
    void OnCommand(HWND dlg, int id);
    void OnPaint(HWND dlg, HDC dc);
    void ShowWelcomePage(HWND dlg);
    void ShowProductPage(HWND dlg, int page);
    void ShowExtrasPage(HWND dlg);
    void ShowGenerationPage(HWND dlg);
    void ShowExtras(HWND dlg, BOOL show);
    void ShowGenerations(HWND dlg, BOOL show);
    void Install(HWND dlg);
    // The manager's command line: its quoted path, then one quoted package
    // description per chosen package; false when the folder cannot be read.
    bool BuildCommandLine(std::wstring& commandLine);
    std::wstring PackageName(UINT id, const wchar_t* fallback);
    int StartManager(const std::wstring& commandLine);

    HINSTANCE m_hModule = nullptr;
    int m_nState = StateWelcome;
    CBmp m_Logo;
    Product m_Products[kProducts];
    HFONT m_hTitleFont = nullptr;
    wchar_t m_szWelcome[1000] = L"";
    wchar_t m_szExtrasPrompt[1000] = L"";
    wchar_t m_szGenerationPrompt[1000] = L"";
    wchar_t m_szFinish[1000] = L"";
    wchar_t m_szFinishButton[32] = L"";
    wchar_t m_szCaption[256] = L"";
    std::wstring m_strManager;
    BOOL m_bExtras[kExtras] = {};
    int m_nGeneration = 0;  // 0 while none is chosen
};
