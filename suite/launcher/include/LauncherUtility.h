// Dialog, registry and drawing helpers that the launcher's dialogs, option
// pages, settings store and drawing share; the power tools build them in too.
#pragma once

#include <ceplatform.h>

#include <string>

class COrbBmp;

// The module that holds this code (the launcher or a tool library): its
// string table and dialog templates.
HINSTANCE LauncherModule();

// The string in the suite's language (the English one when it has no
// translation); its length, 0 when there is none.
int LoadLauncherString(UINT id, wchar_t* buffer, int chars);
std::wstring LauncherString(UINT id);
// A copy owned by the caller (delete[]); NULL for NULL.
wchar_t* CopyString(const wchar_t* text);

// "\Windows\QLX\<folder><file>", the high-resolution file on a VGA screen.
BOOL LoadSuiteImage(COrbBmp& bmp, HDC dc, const wchar_t* lowResFile, const wchar_t* highResFile, const wchar_t* folder);
// The icon SHGetFileInfo gives for the program with its parameters (a
// document editor shows its own icon, not the document's); 0 when none.
HICON GetProgramIcon(const wchar_t* path, const wchar_t* parameters, UINT flags);
// The set-up of the launcher's option dialogs and pages: full screen, a Done
// button and an empty menu bar.
void InitOptionsDialog(HWND dlg);
// Moves the window to the middle of its parent.
BOOL CenterInParent(HWND hwnd);

// Values of an open key. A DWORD is read only from a REG_DWORD value.
BOOL RegReadDword(HKEY key, const wchar_t* name, DWORD& value);
LONG RegWriteString(HKEY key, const wchar_t* name, const wchar_t* text);
// ERROR_INVALID_DATA for a missing buffer, name, size or key.
LONG RegReadString(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD bytes);

// Combo boxes filled from the string table or with numbers.
void FillComboFromStrings(HWND combo, UINT firstId, UINT lastId, int selection);
void FillComboWithNumbers(HWND combo, DWORD from, DWORD to, DWORD step, int selection);
DWORD GetComboNumber(HWND dlg, int comboId);
LRESULT SelectComboNumber(HWND combo, DWORD number);
// The selected number when it lies in [minimum, maximum] on the step's grid;
// a step of 0 admits the minimum only.
BOOL GetComboNumberChecked(HWND dlg, int comboId, DWORD minimum, DWORD maximum, DWORD step, DWORD& value);

// A message box of two string-table texts; 0 when either is missing or empty.
int ResMessageBox(HWND hwnd, UINT captionId, UINT textId, UINT flags);

BOOL PointInBounds(int left, int top, int right, int bottom, int x, int y);
BOOL IsShortScreen();
void SetPoint(POINT& pt, int x, int y);
int DrawTextInRect(HDC dc, const wchar_t* text, RECT& rect, UINT format, HFONT font, COLORREF colour);
// The storage root of the OS version: "\IPSM" on 3.x, "\Storage" below 5, else "".
BOOL GetStorageRoot(wchar_t* out);
void InvalidateWhole(HWND hwnd, RECT* rect);
// Blends the colour over the rectangle; alpha above 255 counts as 255.
void TintRect(HDC dc, RECT* rect, COLORREF colour, UINT alpha);
// A horizontal gradient from the left colour to the right one; nothing when right <= left.
int GradientFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF leftColour, COLORREF rightColour);
// A press of the device's power key.
void PressPowerKey();
