// The program's one application object.
#include "CorvantaApp.h"

CCorvantaApp theApp;
