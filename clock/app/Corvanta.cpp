// The program's one application object.
#include "CCorvanta.h"

corvanta::CCorvanta theApp;
