// Resource ids of Linkstrip.dll beside the launcher's strings.
#pragma once

// The gear of the title strip: large and small titles.
#define IDI_GEAR_LARGE 174
#define IDI_GEAR_SMALL 173
