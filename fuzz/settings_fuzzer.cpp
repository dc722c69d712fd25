// Reading and writing the settings file. The input is the file. A file
// refused names a line it has (or its size) and is never written: a Set
// gives false and leaves the bytes as they were. A file taken takes a new
// value: the file read again is taken, gives the new value and every other
// key as before, and holds every line it held, in order and byte for byte,
// behind the byte order mark it had, if any.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "settings/settings_file.h"

namespace orv::fuzz {
namespace {

// The file's lines with their breaks, as the program keeps them.
std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
            end += 2;
        } else {
            end += 1;
        }
        lines.emplace_back(bytes.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Whether every line of before stands in after, in order (a line that
// had no break may have gained one).
bool KeepsLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::size_t j = 0;
    for (const std::string& line : before) {
        while (j < after.size() && after[j] != line && after[j] != line + "\r\n") {
            ++j;
        }
        if (j == after.size()) {
            return false;
        }
        ++j;
    }
    return true;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool HasBom(std::string_view bytes) { return bytes.substr(0, kBom.size()) == kBom; }
std::string_view WithoutBom(std::string_view bytes) { return HasBom(bytes) ? bytes.substr(kBom.size()) : bytes; }

void Run(std::string_view input) {
    const FilePath path = PathFromUtf8("Orvanta.ini");
    MemoryNotesFiles files;
    files.files[path] = std::string(input);
    SettingsFile settings(path, files);
    const std::vector<std::string> keys = {"Country", "country", "Key", "Форма"};

    if (settings.GetState() != SettingsFile::State::kRead) {
        FUZZ_CHECK(settings.GetState() == SettingsFile::State::kDamaged, Shown(input));
        FUZZ_CHECK(!settings.Problem().empty() && !settings.ProblemMessage().empty(), Shown(input));
        const std::string& problem = settings.Problem();
        if (problem.rfind("строка ", 0) == 0) {
            const std::size_t line = std::stoul(problem.substr(std::string_view("строка ").size()));
            FUZZ_CHECK(line >= 1 && line <= Lines(input).size(), problem + " in " + Shown(input));
        }
        for (const std::string& key : keys) {
            FUZZ_CHECK(!settings.Get(key).has_value(), Shown(input));
        }
        FUZZ_CHECK(!settings.Set("Key", "value"), Shown(input));
        FUZZ_CHECK(files.files[path] == input, Shown(input));
        return;
    }

    std::vector<std::optional<std::string>> values;
    for (const std::string& key : keys) {
        values.push_back(settings.Get(key));
    }
    const std::string value = "значение " + std::to_string(input.size());
    const bool set = settings.Set("Key", value);
    const std::string& after = files.files[path];
    if (!set) {
        // Only a file the value would take past the size limit.
        FUZZ_CHECK(input.size() + value.size() + 32 > kMaxSettingsBytes, Shown(input));
        FUZZ_CHECK(after == input, Shown(input));
        return;
    }
    SettingsFile again(path, files);
    FUZZ_CHECK(again.GetState() == SettingsFile::State::kRead, again.Problem() + " in " + Shown(after));
    FUZZ_CHECK(again.Get("Key") == value && again.Get("key") == value, Shown(after));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != "Key") {
            FUZZ_CHECK(again.Get(keys[i]) == values[i], keys[i] + " in " + Shown(after));
        }
    }
    // Every line stays but the key's own, whose value changed.
    std::vector<std::string> kept;
    for (const std::string& line : Lines(WithoutBom(input))) {
        const std::size_t equals = line.find('=');
        std::string name = line.substr(0, equals == std::string::npos ? 0 : equals);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
        const bool the_key = name.size() == 3 && (name[0] | 0x20) == 'k' && (name[1] | 0x20) == 'e' &&
                             (name[2] | 0x20) == 'y';
        if (!the_key) {
            kept.push_back(line);
        }
    }
    FUZZ_CHECK(KeepsLines(kept, Lines(WithoutBom(after))), Shown(input) + " became " + Shown(after));
    // A byte order mark stays, and a file there without one gets none.
    FUZZ_CHECK(HasBom(after) == HasBom(input), Shown(input) + " became " + Shown(after));
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
