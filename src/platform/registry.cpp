/*
 * Reads registry values through read-only key handles. ReadRegistryValue does this in one call.
 * RegistryKey keeps its handle open and serves RegistryKeyReader in two steps: DataInfo for type
 * and size, then ReadData into a buffer of the given room. Every failure becomes nullopt.
 */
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
    // The first call asks only for type and size, with no buffer; any status other than success or
    // ERROR_MORE_DATA ends the loop with nullopt.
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
        // On ERROR_MORE_DATA, got normally holds the size needed; if it is no larger, the buffer
        // grows anyway, for example from 100 bytes to 216, so no pass repeats the same size.
        size = got > size ? got : size * 2 + 16;
    }
    RegCloseKey(handle);
    return std::nullopt;
}

RegistryKey::RegistryKey(HKEY root, const std::string& key) {
    if (RegOpenKeyExW(root, Widen(key).c_str(), 0, KEY_QUERY_VALUE, &handle_) != ERROR_SUCCESS) {
        // Reset on failure so IsOpen, the reads and the destructor all see no handle.
        handle_ = nullptr;
    }
}

RegistryKey::~RegistryKey() {
    if (handle_ != nullptr) {
        RegCloseKey(handle_);
    }
}

std::optional<RegistryDataInfo> RegistryKey::DataInfo(const std::string& name) const {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (handle_ == nullptr ||
        RegQueryValueExW(handle_, Widen(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return RegistryDataInfo{type, size};
}

std::optional<std::vector<std::uint8_t>> RegistryKey::ReadData(const std::string& name, std::size_t room) const {
    if (handle_ == nullptr) {
        return std::nullopt;
    }
    // A value that grew past the room since its size was asked fails with
    // ERROR_MORE_DATA. The buffer is never null: a null one asks for the size.
    std::vector<std::uint8_t> data(room > 0 ? room : 1);
    DWORD got = static_cast<DWORD>(room);
    if (RegQueryValueExW(handle_, Widen(name).c_str(), nullptr, nullptr, data.data(), &got) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Shrinks the buffer to the bytes actually read, which may be fewer than room.
    data.resize(got);
    return data;
}

}  // namespace orv::platform
