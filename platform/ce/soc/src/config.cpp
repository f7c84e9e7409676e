// The [soc] section of the device profile.
#include "ce/soc.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace ce {
namespace soc {

namespace {

std::wstring Text(const std::wstring& path, const wchar_t* key)
{
    if (path.empty())
        return std::wstring();
    wchar_t buf[256] = {};
    GetPrivateProfileStringW(L"soc", key, L"", buf, 256, path.c_str());
    return buf;
}

bool Number(const std::wstring& text, DWORD& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    unsigned long v = wcstoul(text.c_str(), &end, 0);
    if (!end || *end != 0)
        return false;
    value = DWORD(v);
    return true;
}

bool Real(const std::wstring& text, double& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    double v = wcstod(text.c_str(), &end);
    if (!end || *end != 0)
        return false;
    value = v;
    return true;
}

// "REG:value, REG:value": register names and values; an entry that does not
// read as one is skipped.
std::vector<HangValue> HangValues(const std::wstring& text)
{
    std::vector<HangValue> values;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L',', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring entry = text.substr(pos, end - pos);
        pos = end + 1;
        size_t first = entry.find_first_not_of(L' '), last = entry.find_last_not_of(L' ');
        if (first == std::wstring::npos)
            continue;
        entry = entry.substr(first, last - first + 1);
        size_t colon = entry.find(L':');
        HangValue h;
        if (colon == 0 || colon == std::wstring::npos || !Number(entry.substr(colon + 1), h.value))
            continue;
        h.reg = entry.substr(0, colon);
        values.push_back(h);
    }
    return values;
}

bool Flag(const std::wstring& path, const wchar_t* key)
{
    DWORD v = 0;
    return Number(Text(path, key), v) && v != 0;
}

}  // namespace

Config LoadConfig(const std::wstring& path)
{
    Config c;
    Chip chip;
    if (ParseChip(Text(path, L"Chip"), chip))
        c.chip = chip;
    DWORD v = 0;
    if (Number(Text(path, L"MainId"), v))
        c.mainId = v;
    double d = 0;
    if (Real(Text(path, L"CrystalHz"), d) && d > 0)
        c.crystalHz = d;
    if (Number(Text(path, L"LockReads"), v))
        c.lockReads = v;
    if (Number(Text(path, L"Voltage"), v))
        c.voltage = int(v);
    if (Number(Text(path, L"CP14.6"), v))
        c.cpPowerOn[(14u << 8) | 6] = v;
    if (Number(Text(path, L"CP15.1"), v))
        c.cpPowerOn[(15u << 8) | 1] = v;
    c.faults.failReserve = Flag(path, L"FailReserve");
    c.faults.failMap = Flag(path, L"FailMap");
    c.faults.readbackNeverMatches = Flag(path, L"ReadbackNeverMatches");
    c.faults.pllNeverLocks = Flag(path, L"PllNeverLocks");
    if (Real(Text(path, L"HangAboveMHz"), d) && d > 0)
        c.faults.hangAboveMHz = d;
    c.faults.hangOn = HangValues(Text(path, L"HangOn"));

    // Power-on register values: keys "@<hex physical address>".
    if (!path.empty()) {
        std::vector<wchar_t> keys(8192);
        DWORD n = GetPrivateProfileStringW(L"soc", nullptr, L"", keys.data(), DWORD(keys.size()), path.c_str());
        for (const wchar_t* k = keys.data(); k < keys.data() + n && *k; k += wcslen(k) + 1) {
            if (k[0] != L'@')
                continue;
            DWORD addr = 0, value = 0;
            if (Number(std::wstring(L"0x") + (k + 1), addr) && Number(Text(path, k), value))
                c.powerOn[addr] = value;
        }
    }
    return c;
}

}  // namespace soc
}  // namespace ce
