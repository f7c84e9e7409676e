// The product's name from the program's string table.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

CString GetProductName();
