// The suite runtime library: every class it offers.
#pragma once

#include "OrbString.h"
#include "OrbRegistry.h"
#include "OrbUtility.h"
#include "QLLocale.h"
#include "OrbImageLoader.h"
#include "OrbBmp.h"
#include "OrbGDI.h"
