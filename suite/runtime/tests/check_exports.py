#!/usr/bin/env python3
"""QLCmn.dll must export every class the suite's modules import, and the two
pixels-per-inch values. Reads the export table with the toolchain's objdump and
demangles the names with its c++filt."""
import re
import subprocess
import sys

REQUIRED = [
    "g_HIDPI_LogPixelsX",
    "g_HIDPI_LogPixelsY",
    # strings
    "COrbString::COrbString()",
    "COrbString::~COrbString()",
    "COrbString::Instance()",
    "COrbString::DeleteInstance()",
    "COrbString::SetResourceInstance(HINSTANCE__*)",
    "COrbString::StringCopy(wchar_t*, wchar_t const*)",
    "COrbString::StringCopy(wchar_t*, unsigned int, int)",
    "COrbString::StringCopy(wchar_t*, unsigned int, int, HINSTANCE__*)",
    "COrbString::StringCopy(wchar_t*, char const*)",
    "COrbString::Concatenate(wchar_t*, wchar_t const*)",
    "COrbString::Concatenate(char*, char const*)",
    "COrbString::Concatenate(wchar_t*, char const*)",
    "COrbString::CreateAndCopy(wchar_t const*)",
    "COrbString::CreateAndCopy(unsigned int, HINSTANCE__*)",
    "COrbString::Delete(wchar_t**)",
    "COrbString::Delete(char**)",
    "COrbString::Empty(wchar_t*)",
    "COrbString::IsEmpty(wchar_t const*)",
    "COrbString::GetLength(wchar_t const*)",
    "COrbString::GetLength(char const*)",
    "COrbString::Find(wchar_t const*, wchar_t const*)",
    "COrbString::Find(char const*, char const*)",
    "COrbString::Compare(wchar_t const*, wchar_t const*)",
    "COrbString::CompareNoCase(wchar_t const*, wchar_t const*)",
    "COrbString::Insert(wchar_t*, wchar_t const*, int)",
    "COrbString::Format(wchar_t*, wchar_t const*, ...)",
    "COrbString::IntToString(wchar_t*, int)",
    "COrbString::StringToInt(wchar_t const*)",
    "COrbString::GetTextBetween(wchar_t const*, wchar_t const*, wchar_t const*, wchar_t**, unsigned int)",
    "COrbString::DoubleToString(wchar_t*, double, int)",
    "COrbString::Tokenize(char*, char const*)",
    # registry
    "COrbRegistry::COrbRegistry()",
    "COrbRegistry::~COrbRegistry()",
    "COrbRegistry::GetKey(wchar_t const*, wchar_t const*, unsigned char*, unsigned long&)",
    "COrbRegistry::SetKey(wchar_t const*, wchar_t const*, unsigned long)",
    "COrbRegistry::DeleteValue(wchar_t const*, wchar_t const*)",
    "COrbRegistry::RegDeleteKeyNT(HKEY__*, wchar_t const*)",
    "COrbRegistry::RegRenameKey(HKEY__*, wchar_t const*, HKEY__*, wchar_t const*)",
    "COrbRegistry::CopyKey(HKEY__*, HKEY__*, wchar_t const*)",
    # utility
    "COrbUtility::COrbUtility()",
    "COrbUtility::~COrbUtility()",
    "COrbUtility::Instance()",
    "COrbUtility::GetInstallDirectory(wchar_t*)",
    "COrbUtility::IsFileValid(wchar_t const*)",
    "COrbUtility::IsPhoneEdition()",
    "COrbUtility::GetOSVersion()",
    "COrbUtility::GetOSVersionNumber()",
    "COrbUtility::GetTimeDiff(_SYSTEMTIME, _SYSTEMTIME)",
    "COrbUtility::IsVGA()",
    "COrbUtility::ShrinkRect(tagRECT&, tagRECT&, int)",
    "COrbUtility::SetTextAttrib(int, int, int, int, wchar_t const*, wchar_t const*, HDC__*, unsigned long, int, int, int)",
    # language
    "CLocale::CLocale()",
    "CLocale::~CLocale()",
    "CLocale::Initialise()",
    "CLocale::GetResourceID(unsigned int, unsigned long)",
    "CLocale::LocalizedDialogBox(HINSTANCE__*, unsigned int, HWND__*, long long (*)(HWND__*, unsigned int, unsigned long long, long long))",
    # images
    "COrbBmp::COrbBmp()",
    "COrbBmp::~COrbBmp()",
    "COrbBmp::Create(HDC__*, HINSTANCE__*, unsigned int, wchar_t const*, unsigned long)",
    "COrbBmp::CreateOther(HDC__*, HINSTANCE__*, unsigned int, wchar_t const*, wchar_t const*)",
    "COrbBmp::GetDC() const",
    "COrbBmp::Destroy()",
    "COrbImageLoader::COrbImageLoader()",
    "COrbImageLoader::~COrbImageLoader()",
    "COrbImageLoader::Load(HDC__*, wchar_t const*, int)",
    "COrbImageLoader::CacheLoad()",
    "COrbImageLoader::CacheUnload()",
    "COrbImageLoader::Destroy()",
    # drawing surface
    "COrbGDI::COrbGDI()",
    "COrbGDI::~COrbGDI()",
    "COrbGDI::Create(HDC__*, tagRECT&, bool, bool, bool)",
    "COrbGDI::Create(HDC__*, int, int, bool, bool, bool)",
    "COrbGDI::Destroy()",
    "COrbGDI::AlphaFillRect(COrbGDI&, tagRECT&, unsigned long, unsigned int)",
    "COrbGDI::AlphaFillRect(HDC__*, tagRECT&, unsigned long, unsigned int)",
    "COrbGDI::BitBltAlpha(COrbGDI&, int, int, int, int, COrbGDI&, int, int, unsigned int, unsigned long)",
    "COrbGDI::BitBltAlpha(HDC__*, int, int, int, int, HDC__*, int, int, unsigned int, unsigned long)",
    "COrbGDI::SmoothTransition(HDC__*, tagRECT&, COrbGDI&, COrbGDI&)",
    "COrbGDI::ConvertToDIB()",
]


def main():
    dll = sys.argv[1]
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", dll], capture_output=True, text=True, check=True).stdout
    table = dump.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) < 2:
        sys.exit("no export table in " + dll)
    names = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", table[1], re.M)
    demangled = subprocess.run(["x86_64-w64-mingw32-c++filt"], input="\n".join(names), capture_output=True,
                               text=True, check=True).stdout.splitlines()
    exported = set(demangled)
    missing = [n for n in REQUIRED if n not in exported]
    # Platform bridges are built into the library, never handed out by it.
    leaked = [n for n in exported if n.startswith("ce_") or n.startswith("ce::")]
    print("%d exports, %d required" % (len(exported), len(REQUIRED)))
    for n in missing:
        print("missing:", n)
    for n in leaked:
        print("leaked:", n)
    sys.exit(1 if missing or leaked else 0)


if __name__ == "__main__":
    main()
