#pragma once

// The program's settings for an unattended run through its main dialog, shared
// by every scenario of the drive program.
void UseDriveSettings();
