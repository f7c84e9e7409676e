// Finds the registry keys that hold no value, neither themselves nor below
// them, outside the areas the system keeps: only the topmost key of each
// empty tree is listed, and never one whose tree reaches into such an area.
#pragma once

#include "RegHelper.h"

#include <vector>

struct EMPTYKEYITEM {
    HKEY hRoot;
    CString strPath;
    // Keys below it when it was found; a tree that changed since is not the
    // one the user chose to delete.
    int nSubKeys;
};

class CRegEmptyKeyEnumerator : public IEnumReg {
public:
    CRegEmptyKeyEnumerator() { Reset(); }

    void Reset();
    // Walks HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and
    // HKEY_USERS once; every key is tested from what that walk saw.
    void EnumerateAll();

    static BOOL IsProtectedKey(HKEY hRoot, LPCWSTR pszPath);

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

    std::vector<EMPTYKEYITEM> m_arrItems;
    int m_nEmptyKeys;
    int m_nValues;

private:
    // One walked key: its parent in the walk and what its tree holds.
    struct Node {
        HKEY hRoot;
        CString strPath;
        int nParent;
        BOOL bProtected;
        BOOL bHasValue;
        BOOL bHoldsProtected;
        int nSubKeys;
    };
    std::vector<Node> m_arrNodes;
    std::vector<int> m_arrOpen;  // the walk's current chain of keys
};
