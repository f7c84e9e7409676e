// The world clock's own pixels-per-inch pair, read once per process, and the
// scaling of logical lengths with it.
#pragma once

extern int g_WorldDpiX;
extern int g_WorldDpiY;

// Reads the screen's values the first time; later calls keep them.
void ReadWorldDpi();
// (n x dpi + 48) / 96, the sign kept outside the rounding.
int ScaleX(int n);
int ScaleY(int n);
