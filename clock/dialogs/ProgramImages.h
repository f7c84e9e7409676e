// Small images of program files for the lists of programs: image 0 a
// default picture, then what the shell shows for each file.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "ListCtrlEx.h"

#include <string>

// Gives the list its small image list with the default icon as image 0; on a
// list that has one, drops every image after the default.
void AttachProgramImages(CListCtrlEx& list, UINT nDefaultIcon);

// Adds the shell's small icon of the file to the list's images; its index,
// or 0 when the shell has none.
int AddProgramImage(CListCtrlEx& list, const std::wstring& strPath);
