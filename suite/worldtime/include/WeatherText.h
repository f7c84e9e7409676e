// Reading the weather service's replies: tagged elements cut out with
// bounds, and the HTML remnants of its texts turned into characters.
#pragma once

#include <ceplatform.h>

#include <string>

// Elements are looked for only in a block's first bytes.
#define WEATHER_BLOCK_SCAN 500

// ASCII letters compared without case; null when absent or an argument is null.
const char* FindNoCase(const char* text, const char* pattern);
// The text between open and close into buffer (empty when longer than size - 1
// or unclosed); the position behind close, behind open when the content was
// not taken, or null when open is missing.
const char* ExtractBetween(const char* text, const char* open, const char* close, char* buffer, size_t size);
// The service's 8-bit text (code page 1252) as wide text, each entity and tag
// of the service's list decoded once; "NULL" becomes empty; spaces trimmed.
std::wstring CleanWeatherText(const char* text);
