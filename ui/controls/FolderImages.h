// Pictures of the folder picker: two lists shared by every tree of the
// process (16x16 and 32x32, one index naming the same picture in both), the
// well-known folders' pictures and the registered icons of file types.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// Options word of a folder picker, read live by its tree.
#define FTO_SMALL_ICONS 0x1
#define FTO_SPECIAL_FOLDERS 0x2
#define FTO_SORT_NOCASE 0x4
#define FTO_EXPAND_SELECTS 0x8
#define FTO_SHOW_EXTENSIONS 0x10
#define FTO_FILES 0x80
#define FTO_SYSTEM 0x100
#define FTO_HIDDEN 0x200
#define FTO_INROM 0x400
#define FTO_READONLY 0x800
#define FTO_DEFAULT 0x17
// What tarnwell's dialogs use: folders only, every attribute, special pictures.
#define FTO_DIALOGS 0xF03
#define FTO_DIALOGS_HIRES 0xF02

// Standard pictures, in the order they are added.
enum {
    FTI_UNKNOWN,
    FTI_FOLDER,
    FTI_FOLDER_SELECTED,
    FTI_MY_DOCUMENTS,
    FTI_MY_MUSIC,
    FTI_MY_PICTURES,
    FTI_WINDOWS,
    FTI_MY_VIDEOS,
    FTI_PROGRAM_FILES,
    FTI_APPLICATION_DATA,
    FTI_TEMPLATES,
    FTI_ROOT,
    FTI_ROOT_SELECTED,
    FTI_STANDARD_COUNT
};

// Icon resources of the standard pictures, 16x16 then 32x32 of each, given by
// the program that uses the picker.
#define IDI_FT_UNKNOWN_16 2129
#define IDI_FT_UNKNOWN_32 2130
#define IDI_FT_FOLDER_16 2131
#define IDI_FT_FOLDER_32 2132
#define IDI_FT_FOLDER_SELECTED_16 2133
#define IDI_FT_FOLDER_SELECTED_32 2134
#define IDI_FT_MY_DOCUMENTS_16 2135
#define IDI_FT_MY_DOCUMENTS_32 2136
#define IDI_FT_MY_MUSIC_16 2137
#define IDI_FT_MY_MUSIC_32 2138
#define IDI_FT_MY_PICTURES_16 2139
#define IDI_FT_MY_PICTURES_32 2140
#define IDI_FT_WINDOWS_16 2141
#define IDI_FT_WINDOWS_32 2142
#define IDI_FT_MY_VIDEOS_16 2143
#define IDI_FT_MY_VIDEOS_32 2144
#define IDI_FT_PROGRAM_FILES_16 2145
#define IDI_FT_PROGRAM_FILES_32 2146
#define IDI_FT_TEMPLATES_16 2147
#define IDI_FT_TEMPLATES_32 2148
#define IDI_FT_APPLICATION_DATA_16 2149
#define IDI_FT_APPLICATION_DATA_32 2150
#define IDI_FT_ROOT_16 2151
#define IDI_FT_ROOT_32 2152
#define IDI_FT_ROOT_SELECTED_16 2153
#define IDI_FT_ROOT_SELECTED_32 2154

// Builds the lists and the standard pictures once per process.
void InitFolderImages();
HIMAGELIST GetFolderImageList(BOOL bSmall);
// Picture of a folder given by its full path.
int GetFolderImage(LPCWSTR pszLocation, BOOL bSelected, DWORD dwOptions);
// Picture of a file by its type's registration; 0 when there is none.
int GetFileImage(LPCWSTR pszPath, DWORD dwOptions);
int GetRegisteredFileImage(LPCWSTR pszPath, LPCWSTR pszExt, DWORD dwOptions);
int GetShellFileImage(LPCWSTR pszPath, LPCWSTR pszExt, DWORD dwOptions);
// A text value; FALSE when the key or value is missing or is not a text.
BOOL ReadRegString(CString& str, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot);
// The device's name, "My Device" when it has none.
void GetFolderTreeRootName(CString& str);
