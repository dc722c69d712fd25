// Reading the registry, never writing it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "registry/registry_data.h"

namespace orv::platform {

struct RegistryValue {
    DWORD type = REG_NONE;            // REG_BINARY, REG_DWORD, ...
    std::vector<std::uint8_t> data;   // the value's bytes, whole
};

// A value under root\key, the key opened for reading only; nullopt when the
// key or the value does not exist or cannot be read.
std::optional<RegistryValue> ReadRegistryValue(HKEY root, const std::string& key, const std::string& name);

// The registry accessor: root\key opened for reading only (KEY_QUERY_VALUE)
// for the object's lifetime.
class RegistryKey final : public RegistryKeyReader {
public:
    RegistryKey(HKEY root, const std::string& key);
    ~RegistryKey() override;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // False when the key does not exist or cannot be read.
    bool IsOpen() const { return handle_ != nullptr; }

    std::optional<RegistryDataInfo> DataInfo(const std::string& name) const override;
    std::optional<std::vector<std::uint8_t>> ReadData(const std::string& name, std::size_t room) const override;

private:
    HKEY handle_ = nullptr;
};

}  // namespace orv::platform
