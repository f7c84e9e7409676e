// Where a test finds its inputs and leaves its outputs: the environment that
// add_wine_test sets, and host paths as Wine sees them.
#pragma once

#include <string>

namespace testkit {

// An environment variable of the test, empty when unset.
std::wstring Env(const wchar_t* name);
// A host path ("/tmp/x") as Wine sees it through its Z: drive; a path that
// already names a drive ("T:\\cards", as a device test's environment does) as is.
std::wstring HostPath(const std::wstring& unixPath);
std::wstring HostPath(const std::string& unixPath);
// TEST_SOURCE_DIR and TEST_BINARY_DIR as Wine paths, and the build's programs.
std::wstring SourceDir();
std::wstring BinaryDir();
std::wstring BinDir();
// A file the test leaves for a person to look at, below the build folder (in a
// device, below TEST_ARTIFACT_DIR): "shots\a.png" creates "shots" first.
std::wstring Artifact(const std::wstring& relative);
std::wstring Artifact(const std::string& relative);
// The last picture (".png") named through Artifact; empty when none was.
std::wstring LastPicture();
// A fresh, empty folder under the host's temporary folder, unique to this process.
std::wstring ScratchFolder(const wchar_t* name);

std::string Utf8(const std::wstring& text);
std::string Utf8(const wchar_t* text);  // null gives ""
std::wstring FromUtf8(const std::string& text);

}  // namespace testkit
