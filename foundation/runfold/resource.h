#pragma once

#define IDD_LAUNCHER 102
#define IDI_LAUNCHER 128
