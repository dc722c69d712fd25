// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends. std::filesystem only, so that the same tests run
// natively and on Windows.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orv::test {

// The path as the program passes paths around: UTF-8.
inline std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathOfUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

class TempFolder {
public:
    explicit TempFolder(const std::string& utf8_name_prefix = "orvanta-test-") {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        std::error_code error;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = utf8_name_prefix + std::to_string(random()) + std::to_string(random());
            const std::filesystem::path candidate = base / PathOfUtf8(name);
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        ADD_FAILURE() << "no temporary folder could be made under " << base << ": " << error.message();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code error;
        // Read-only files would stop the removal on Windows.
        std::filesystem::recursive_directory_iterator it(path_, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
        error.clear();
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(Utf8Path(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// The bytes of a file as they are on the disk; "<missing>" when there is no
// such file, "<not a file>" for a folder.
inline std::string DiskBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return "<not a file>";
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "<missing>";
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : "<unreadable>";
}

inline void WriteDiskBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

}  // namespace orv::test
