#include "ProductName.h"

#include "ModuleDlgRes.h"
#include "ProgramStart.h"

CString GetProductName() { return LoadResString(IDS_PRODUCT_NAME); }
