// Reading the registry, never writing it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::platform {

struct RegistryValue {
    DWORD type = REG_NONE;            // REG_BINARY, REG_DWORD, ...
    std::vector<std::uint8_t> data;   // the value's bytes, whole
};

// A value under root\key, the key opened for reading only; nullopt when the
// key or the value does not exist or cannot be read.
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& key, const std::string& name);

}  // namespace orv::platform
