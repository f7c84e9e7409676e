#include "WeatherText.h"

#include <string.h>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsNoCase(const wchar_t* text, const wchar_t* pattern)
{
    for (; *pattern; ++text, ++pattern) {
        wchar_t a = *text >= L'A' && *text <= L'Z' ? *text - L'A' + L'a' : *text;
        if (a != *pattern)
            return false;
    }
    return true;
}

// What the service writes for characters and line breaks (lower case).
struct Entity {
    const wchar_t* text;
    wchar_t character;
};
const Entity kEntities[] = {
    {L"</b>", L' '},     {L"<br>", L' '},      {L"<hbr>", L' '},    {L"<dbr>", L' '},     {L"<cite>", L'\''},
    {L"</cite>", L'\''}, {L"&trade;", 0x2122}, {L"&amp;", L'&'},    {L"&rsquo;", 0x2019}, {L"&quot;", L'"'},
    {L"&#233;", 0xE9},   {L"&#224;", 0xE0},    {L"&#224", 0xE0},    {L"&#244;", 0xF4},    {L"&aacute;", 0xE1},
    {L"&uacute;", 0xFA}, {L"&iacute;", 0xED},  {L"&auml;", 0xE4},   {L"&ouml;", 0xF6},    {L"&uuml;", 0xFC},
    {L"&#160;", 0xA0},   {L"&#232;", 0xE8},    {L"&#171;", 0xAB},   {L"&#187;", 0xBB},    {L"&#234;", 0xEA},
    {L"&#231;", 0xE7},   {L"&#252;", 0xFC},    {L"&#226;", 0xE2},   {L"&eacute;", 0xE9},  {L"&oacute;", 0xF3},
    {L"&ntilde;", 0xF1}, {L"&szlig;", 0xDF},   {L"&#246;", 0xF6},   {L"&nbsp;", L' '},    {L"&aring;", 0xE5},
    {L"&#220;", 0xDC},   {L"&#214;", 0xD6},    {L"&#202;", 0xCA},   {L"&#196;", 0xC4},    {L"&#228;", 0xE4},
    {L"&#36;", L'$'},    {L"&aelig;", 0xE6},   {L"&oslash;", 0xF8}, {L"&#163;", 0xA3},    {L"&#39;", L'\''},
    {L"&#33;", L'!'},    {L"&#183;", 0xB7},
};

}  // namespace

const char* FindNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    size_t n = strlen(pattern);
    for (; *text; ++text) {
        size_t i = 0;
        while (i < n && text[i] && Lower(text[i]) == Lower(pattern[i]))
            ++i;
        if (i == n)
            return text;
    }
    return nullptr;
}

const char* ExtractBetween(const char* text, const char* open, const char* close, char* buffer, size_t size)
{
    if (!text || !open || !close || !buffer || size == 0)
        return nullptr;
    buffer[0] = 0;
    const char* start = FindNoCase(text, open);
    if (!start)
        return nullptr;
    start += strlen(open);
    const char* end = FindNoCase(start, close);
    if (!end)
        return start;
    size_t length = static_cast<size_t>(end - start);
    if (length >= size)
        return start;
    if (length > WEATHER_BLOCK_SCAN)
        length = WEATHER_BLOCK_SCAN;
    memcpy(buffer, start, length);
    buffer[length] = 0;
    return end + strlen(close);
}

std::wstring CleanWeatherText(const char* text)
{
    if (!text || !*text || strcmp(text, "NULL") == 0)
        return std::wstring();
    int n = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(1252, 0, text, -1, &wide[0], n);
    wide.resize(n - 1);
    std::wstring out;
    for (size_t i = 0; i < wide.size();) {
        wchar_t c = wide[i];
        if (c == L'\t' || c == L'\r' || c == L'\n') {
            out += L' ';
            ++i;
            continue;
        }
        const Entity* found = nullptr;
        if (c == L'&' || c == L'<') {
            for (const Entity& e : kEntities) {
                if (StartsNoCase(wide.c_str() + i, e.text)) {
                    found = &e;
                    break;
                }
            }
        }
        if (found) {
            out += found->character;
            i += wcslen(found->text);
        } else {
            out += c;
            ++i;
        }
    }
    // No space before a full stop or a percent sign.
    for (size_t p; (p = out.find(L" .")) != std::wstring::npos || (p = out.find(L" %")) != std::wstring::npos;)
        out.erase(p, 1);
    size_t first = out.find_first_not_of(L' '), last = out.find_last_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : out.substr(first, last - first + 1);
}
