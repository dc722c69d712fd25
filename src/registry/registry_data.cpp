/*
 * Reads a binary registry value through a RegistryKeyReader. It asks for the value's type and size
 * first, so strings, numbers and oversized values are refused before any bytes are read.
 */
#include "registry/registry_data.h"

namespace orv {
namespace {

bool IsStringOrNumber(std::uint32_t type) {
    return type == static_cast<std::uint32_t>(RegistryType::String) ||
           type == static_cast<std::uint32_t>(RegistryType::ExpandString) ||
           type == static_cast<std::uint32_t>(RegistryType::DWord);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadBinaryData(const RegistryKeyReader& key, const std::string& name,
                                                        std::size_t room) {
    const std::optional<RegistryDataInfo> info = key.DataInfo(name);
    if (!info) {
        return std::nullopt;
    }
    // The size check comes before the read, so a value larger than room is refused as a wrong type
    // instead of being read cut short.
    if (IsStringOrNumber(info->type) || info->size > room) {
        throw ERegistryException("Invalid data type for " + QuotedMessage(name, ""));
    }
    std::optional<std::vector<std::uint8_t>> data = key.ReadData(name, room);
    if (!data || data->size() > room) {
        throw ERegistryException("Failed to get data for " + QuotedMessage(name, ""));
    }
    return data;
}

}  // namespace orv
