// Helpers shared by the foundation tests: scratch folders and file bytes.
// They use Wine's own file calls (host paths), never the device's bridge.
#pragma once

#include <string>

namespace testutil {

// A fresh, empty folder under the host's temporary folder, unique to this process.
std::wstring ScratchFolder(const wchar_t* name);
std::string ReadBytes(const std::wstring& path);
// An environment variable of the test, empty when unset.
std::wstring Env(const wchar_t* name);
// A host path ("/tmp/x") as Wine sees it through its Z: drive.
std::wstring HostPath(const std::wstring& unixPath);
bool FileExists(const std::wstring& path);
// Runs a program of the host's Wine (reg.exe and the like) and waits for it;
// its exit code, and what it printed when output is given.
unsigned long RunHostProgram(const std::wstring& commandLine, std::string* output = nullptr);

}  // namespace testutil
