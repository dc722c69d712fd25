#include "platform/registry.h"

#include "platform/text.h"

namespace orv::platform {

std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& key, const std::string& name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, Widen(key).c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring value_name = Widen(name);
    RegistryValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(handle, value_name.c_str(), nullptr, &value.type, nullptr, &size);
    // The value may grow between the two calls: ask again until it fits.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.data.resize(size);
        DWORD got = size;
        status = RegQueryValueExW(handle, value_name.c_str(), nullptr, &value.type,
                                  value.data.empty() ? nullptr : value.data.data(), &got);
        if (status == ERROR_SUCCESS) {
            value.data.resize(got);
            RegCloseKey(handle);
            return value;
        }
        size = got > size ? got : size * 2 + 16;
    }
    RegCloseKey(handle);
    return std::nullopt;
}

}  // namespace orv::platform
