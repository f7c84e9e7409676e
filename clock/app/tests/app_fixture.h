// corvanta's program in the test device: an empty profile (with the log
// switched on and the start-up notices answered), the engine as at a program
// start, and the main dialog run modally around a scenario.
#pragma once

#include "CorvantaDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Favourite settings seeded by the tests and their tested indices.
const DWORD FAVORITE_398MHZ = 0x3241;  // L27 M2 N2, turbo
const DWORD FAVORITE_497MHZ = 0x31C5;  // L45 M2 N1.5, turbo

// Answers a message dialog (268, 295 or 269) with the button of the answer
// (IDOK, IDYES, IDNO, IDCANCEL, IDYESTOALL, IDNOTOALL) and gives its text;
// FALSE for any other dialog.
BOOL AnswerMessageDlg(HWND hDlg, UINT nTemplateId, int nAnswer, std::wstring* pText = nullptr);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static DWORD Profile(LPCWSTR name, DWORD dwMissing = 0xBAD0BAD0);
    static void SetProfile(LPCWSTR name, DWORD value);
    static void SeedFavorites();
    // The core clock the device's processor runs at, as its shared state shows it.
    static double SharedCoreMHz();
    static std::vector<std::wstring> LogLines();
    // A line of the log starts with the text (after its level and time).
    static bool Logged(const std::wstring& text);
    // Turns the device's screen to that size and takes its high-resolution flag.
    static void UseScreen(int w, int h);

    // The program's start and end around its main dialog; the scenario runs
    // once the dialog is on the screen, and Exit ends the run after it.
    void RunProgram(const std::function<void(CCorvantaDlg&)>& scenario);

    // Texts of the message boxes shown, each answered with m_nBoxAnswer.
    std::vector<std::wstring> m_Boxes;
    int m_nBoxAnswer = IDOK;
    // What the engine's registry held when the main dialog came up.
    DWORD m_dwScaleAtDialog = 0xBAD0BAD0;
    DWORD m_dwWritesAtDialog = 0;
};
