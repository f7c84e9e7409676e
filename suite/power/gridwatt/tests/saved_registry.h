// Registry values a test changes in the device's shared registry, put back as
// they were (or deleted when they were missing) when the test ends.
#pragma once

#include <ceplatform.h>

#include <string>
#include <vector>

class SavedRegistry {
public:
    SavedRegistry() = default;
    SavedRegistry(const SavedRegistry&) = delete;
    SavedRegistry& operator=(const SavedRegistry&) = delete;
    ~SavedRegistry() { Restore(); }

    void Save(HKEY root, const std::wstring& key, const wchar_t* name)
    {
        Value v{root, key, name};
        HKEY k;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
            DWORD size = 0;
            if (RegQueryValueExW(k, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
                v.data.resize(size);
                v.existed = RegQueryValueExW(k, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
            }
            RegCloseKey(k);
        }
        m_values.push_back(v);
    }
    void Restore()
    {
        for (auto v = m_values.rbegin(); v != m_values.rend(); ++v) {
            HKEY k;
            if (RegCreateKeyExW(v->root, v->key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
                ERROR_SUCCESS)
                continue;
            if (v->existed)
                RegSetValueExW(k, v->name.c_str(), 0, v->type, v->data.data(), (DWORD)v->data.size());
            else
                RegDeleteValueW(k, v->name.c_str());
            RegCloseKey(k);
        }
        m_values.clear();
    }

private:
    struct Value {
        HKEY root;
        std::wstring key, name;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    std::vector<Value> m_values;
};
