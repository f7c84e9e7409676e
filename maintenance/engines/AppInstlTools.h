// The installed applications of the device, from the application manager's
// keys and the Start Menu's shortcuts, and their removal: the system unloader
// first, then the files, folders and key the list knows of. A folder is
// deleted only when a shortcut's program was found directly in it and no
// other application or system folder is involved.
#pragma once

#include "FileList.h"
#include "RegHelper.h"

#include "EnumFS.h"

#include <vector>

// One key under HKEY_LOCAL_MACHINE "Software\Apps".
struct APPREGENTRY {
    BOOL bUsed;
    CString strName;
    CString strCmdFile;
    CString strIsvFile;
    CString strInstlDir;
    CString strInstallDir;
    DWORD dwInstlDirCnt;
    CString strCabFile;
    BOOL bCanUnload;  // "Instl" is 1
};

// One shortcut of the Start Menu whose program exists.
struct APPLINKINFO {
    BOOL bUsed;
    CString strLink;
    CString strTarget;
    BOOL bTargetValid;
};

struct INSTALLEDAPPINFO {
    CString strName;
    CString strFolder;
    BOOL bFolderConfirmed;  // a shortcut's program lies directly in the folder
    CString strExe;
    CString strShortcut;
    CString strCmdFile;
    CString strIsvFile;
    CString strCabFile;
    BOOL bCanUnload;
    BOOL bFolderSuspicious;  // shared, a system or mount folder, or unknown: never deleted
    BOOL bROM;
    BOOL bTargetsUncertain;  // program and shortcut may be another's: never deleted
    BOOL bLinked;            // made of a registry entry and a shortcut
    CString strRegKey;       // name under "Software\Apps"; empty for a shortcut alone
};

// Why a file the application's entry names is not deleted.
enum eAppKeptReason {
    eAppKept_Unresolved = 1,        // no absolute path of the device
    eAppKept_OutsideFolder = 2,     // neither in the confirmed folder nor in the installer's folders
    eAppKept_NotAFile = 3,          // a folder, or nothing by that name
    eAppKept_OtherApplication = 4,  // in the installer's folder, but another application's
    eAppKept_Link = 5,              // a link in the application's folder: what lies behind it is not walked
};

struct APPKEPTFILE {
    CString strPath;
    int eReason;
    CString strTarget;  // where a link leads, as far as it resolves
};

class CAppInstlTools : public IEnumReg, public IEnumFS {
public:
    enum eAITMode {
        eAITModeEnumApps = 1,
        eAITModeEnumAppFiles = 2,
    };

    CAppInstlTools();

    BOOL EnumerateApps();
    void EnumerateRegistry();
    void EnumerateFiles();
    BOOL ConstructInstalledAppsList();
    // Fills the file and folder lists with what the native removal deletes.
    void EnumerateAppFiles(const INSTALLEDAPPINFO& app);
    // The unloader and then the native removal, as the settings say; TRUE
    // when either removed the application.
    BOOL UninstallApp(const INSTALLEDAPPINFO& app);
    BOOL UninstallApp_Unload(const INSTALLEDAPPINFO& app);
    // FALSE when nothing was listed, or when a listed file, folder or the key
    // is still there afterwards.
    BOOL UninstallApp_Native(const INSTALLEDAPPINFO& app);
    void Reset();

    static BOOL IsROMFile(LPCWSTR pszPath);
    // The root, a system folder, a card's folder, anything above one of them,
    // or a path that does not resolve, in any spelling (a short name too):
    // never an application's own folder. The protected folder it is, holds
    // or lies above is given back as the file system names it.
    static BOOL IsProtectedFolder(LPCWSTR pszPath, CString* pstrProtected = nullptr);
    // The installer's own folder, where it keeps the files an entry names.
    static BOOL IsInInstallerFolder(LPCWSTR pszCanonicalPath);
    // A file of the installer's folder that another application's entry
    // names, or that is named after another application (strOther: its name).
    static BOOL IsOtherApplicationsFile(LPCWSTR pszCanonicalPath, const INSTALLEDAPPINFO& app, CString& strOther);
    BOOL FixKnownExecutable(INSTALLEDAPPINFO& app);

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;
    BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) override;

    std::vector<INSTALLEDAPPINFO> m_arrApps;
    CFileList m_listFiles;
    CFileList m_listFolders;
    // Files the application's entry names that EnumerateAppFiles left out,
    // and the links in its folder, which are not walked.
    std::vector<APPKEPTFILE> m_arrKept;
    // The confirmed folder EnumerateAppFiles refused, as the file system names
    // it, and the protected folder (the root, a system folder, a card's) that
    // it is, holds or lies above (or, for a folder named through a link, the
    // folder behind it); both empty when none was refused.
    CString m_strRefusedFolder;
    CString m_strProtectedFolder;
    int m_eMode;
    std::vector<APPREGENTRY> m_arrRegEntries;
    std::vector<APPLINKINFO> m_arrLinks;
    // Unloader runs since construction: each shows and closes windows of its
    // own, whose close requests the program's main window must not take as
    // the user's.
    int m_nUnloadRuns;

private:
    // What the native removal did: nothing to do, all deleted, or some left.
    enum eRemoval { eRemoval_Nothing, eRemoval_Done, eRemoval_Failed };
    int RemoveAppFiles(const INSTALLEDAPPINFO& app);
    // Folders holding a kept link would not empty: they leave the list.
    void KeepFoldersHoldingLinks();
};
