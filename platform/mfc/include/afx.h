// Front header of the class library without windows: objects, exceptions,
// strings, collections, geometry, files, the archive stream and dates.
#pragma once

#include "ceplatform.h"

#include "afxobj.h"
#include "afxstr.h"
#include "afxcoll.h"
#include "afxgeom.h"
#include "afxdate.h"
#include "afxfile.h"
#include "afxarch.h"
