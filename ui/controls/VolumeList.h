// The volume list and help functions the tool dialogs share: the mounted
// volumes in an extended list, the re-read after a card came or went, and a
// page of the program's help in the device's help viewer.
#pragma once

#include "afxwin.h"

class CListCtrlEx;

// Rebuilds the list's columns and rows: volumes bound to a raw device always,
// the others by kind as the flags allow, the object store first on request.
// Each row's data is the volume's index in the mounted-volume list (-1 for
// the object store). A card without a FAT volume is a card row with
// dwRawOnly and left out otherwise, whatever the other flags. Returns the
// number of mounted volumes examined.
int FillVolumeList(CListCtrlEx& list, DWORD dwFileStores, DWORD dwNetwork, DWORD dwOther, DWORD dwObjectStore,
                   DWORD dwRawOnly = 0);
// Re-reads the raw devices and the mounted volumes under the wait cursor.
void RefreshVolumes(CWnd* pDlg);
// Opens "Help\<file>" beside the program (at the topic, when given) in the
// help viewer; 0 when the file is missing or the viewer did not start.
BOOL ShowHelp(LPCWSTR pszFile, LPCWSTR pszTopic);
