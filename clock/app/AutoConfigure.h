// The main window's command 1014, which no menu carries: the unattended test
// of every speed setting.
#pragma once

// Resumes the walk the profile records ("AutoCfgSpeeds"), or starts a new one.
void RunAutoConfigure();
