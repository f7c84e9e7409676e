// Whole files and child programs, through Wine's own calls (never the
// device's path bridge).
#pragma once

#include <windows.h>

#include "testkit/pump.h"

#include <string>
#include <vector>

namespace testkit {

// The file's bytes; empty when it cannot be opened.
std::string ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// Lines without their ends ("\n" or "\r\n").
std::vector<std::string> ReadLines(const std::wstring& path);
// A log the code under test writes outside the device's usual places: what a
// test adds to it is shown when the test fails (testkit's failure report).
void ShowLogOnFailure(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Deletes the folder with everything below it, read-only files too.
void RemoveTree(const std::wstring& folder);
// Copies the files (not the sub-folders) of one folder into another, which
// is made when missing; false when the source cannot be listed or a copy fails.
bool CopyFolderFiles(const std::wstring& from, const std::wstring& to);
// Waits for text to appear in a file (a program's log line), not for a time:
// false when the deadline passed first, or the process, when one is given,
// ended without writing it.
bool WaitForText(const std::wstring& path, const std::string& text, HANDLE process = nullptr,
                 DWORD deadlineMs = kDeadlineMs);
// A device program held at its start while a test changes the device under
// it (what the device tooling would refuse to start with): while the hold
// file exists, the held file is written and the hold's removal awaited. False
// when the deadline passed first.
bool WaitWhileHeld(const std::wstring& hold, const std::wstring& held, DWORD deadlineMs = kDeadlineMs);

// Starts a program as CreateProcessW does (application may be null); when it
// cannot, says so on stderr with the command line and the error code, and
// leaves that code for GetLastError.
bool StartProcess(const wchar_t* application, const std::wstring& commandLine, PROCESS_INFORMATION& pi,
                  STARTUPINFOW* startup = nullptr, BOOL inheritHandles = FALSE, DWORD flags = 0);
// Runs a program and waits for it; its exit code, and what it printed when
// output is given. (DWORD)-1 when it did not start or did not end.
DWORD RunProgram(const std::wstring& commandLine, std::string* output = nullptr);
// Waits for a started process (a generous deadline) and closes its handles:
// its exit code; -1 when it did not end, and then it is ended.
int RunToEnd(PROCESS_INFORMATION& pi);

}  // namespace testkit
