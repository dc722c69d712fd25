// The registry's value types, portable: a key opened for reading (the
// platform's RegistryKey is one; tests bring their own), what it tells of a
// value, and the error of a value that cannot be read as asked. Over such a
// key, reading a binary value the way the program does: which value types it
// refuses, how much it takes, and the errors it raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dateengine/errors.h"

namespace orv {

// A registry value that exists but cannot be read as asked.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Registry value types by their Windows numbers (REG_SZ, ...).
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
};

struct RegistryDataInfo {
    std::uint32_t type = 0;  // a RegistryType number, or any other
    std::size_t size = 0;    // bytes
};

// A registry key opened for reading.
class RegistryKeyReader {
public:
    virtual ~RegistryKeyReader() = default;
    // The value's type and size; nullopt when there is no such value.
    virtual std::optional<RegistryDataInfo> DataInfo(const std::string& name) const = 0;
    // At most room bytes of the value; nullopt when they cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> ReadData(const std::string& name,
                                                              std::size_t room) const = 0;
};

// The value's bytes for a buffer of room bytes: nullopt when the value does
// not exist. A string or a number (REG_SZ, REG_EXPAND_SZ, REG_DWORD), or a
// value larger than the buffer, raises ERegistryException "Invalid data type
// for '<name>'"; bytes that cannot be read raise "Failed to get data for
// '<name>'". Any other type is taken as raw bytes, and fewer than room bytes
// are returned as they are.
std::optional<std::vector<std::uint8_t>> ReadBinaryData(const RegistryKeyReader& key, const std::string& name,
                                                        std::size_t room);

}  // namespace orv
