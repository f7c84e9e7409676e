// Callback of the file-system walk (CFSUtil::EnumFS); FALSE ends the listing
// of the folder being walked.
#pragma once

#include "ceplatform.h"

class IEnumFS {
public:
    virtual ~IEnumFS() {}
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) = 0;
};
