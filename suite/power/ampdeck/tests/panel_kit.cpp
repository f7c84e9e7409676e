#include "panel_kit.h"

#include "testkit/events.h"
#include "testkit/paths.h"

#include <ceplatform.h>

namespace panelkit {

const wchar_t kFrameClass[] = L"AMPDECKPANEL";
const wchar_t kFrameTitle[] = L"Quillon Pro";

namespace {
const wchar_t kInstallKey[] = L"Software\\Apps\\Nexalor Quillon Pro";
}

void SetInstallDir(const std::wstring& folder)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (folder.empty())
        RegDeleteValueW(key, L"InstallDir");
    else
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, (const BYTE*)folder.c_str(),
                       (DWORD)((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring Plugins() { return testkit::Env(L"AMPDECK_PLUGINS"); }
std::wstring BrokenPlugins() { return testkit::Env(L"AMPDECK_BROKEN"); }
std::wstring BatteryPlugins() { return testkit::Env(L"AMPDECK_BATTERY"); }

bool CopyPlugin(const wchar_t* name, const wchar_t* target)
{
    return CopyFileW((Plugins() + L"\\" + name).c_str(), target, FALSE) != 0;
}

std::vector<Call> Calls(size_t first)
{
    std::vector<Call> calls;
    std::vector<std::string> lines = testkit::DeviceEvents("plugin");
    for (size_t i = first; i < lines.size(); ++i) {
        // "plugin\t<pid>\t<library>\t<call>..."
        std::string rest = lines[i].substr(lines[i].find('\t') + 1);
        size_t tab = rest.find('\t');
        Call call;
        call.pid = (DWORD)std::stoul(rest.substr(0, tab));
        call.text = rest.substr(tab + 1);
        calls.push_back(call);
    }
    return calls;
}

size_t CallCount() { return testkit::DeviceEvents("plugin").size(); }

std::vector<std::string> Texts(const std::vector<Call>& calls)
{
    std::vector<std::string> texts;
    for (const Call& call : calls) {
        std::string text = call.text;
        // PwrCreate's parent and window handles differ from run to run.
        if (text.find("\tPwrCreate\t") != std::string::npos) {
            size_t parent = text.find('\t', text.find("PwrCreate"));
            size_t kind = text.find('\t', parent + 1);
            size_t window = text.find('\t', kind + 1);
            text = text.substr(0, parent) + "\t" + text.substr(kind + 1, window - kind - 1);
        }
        texts.push_back(text);
    }
    return texts;
}

}  // namespace panelkit
