// The notes file on a POSIX system.
//
// A replacement goes to a temporary file in the target's folder, named
//   .<file name>.<process id>.<16 random hex digits>.tmp
// (no other program can guess the name ahead and take it) and is renamed over the target once its bytes are on the disk. A writer
// killed in between leaves its temporary file behind; the next successful
// replacement of the same file removes those whose process no longer runs.
#include "notes/notes_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <string_view>

namespace orv {
namespace {

template <class Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

// Closes a descriptor once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // False when the system reports an error on closing (the data may not
    // have been stored). The descriptor is gone either way: a close that was
    // interrupted is not repeated.
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written <= 0) {
            return false;  // a write of nothing would never finish
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder part and the name part of a path.
struct SplitPath {
    std::string folder;  // "." when the path names no folder
    std::string name;
};

SplitPath Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// A link is replaced where it points, so that the link stays.
std::string ResolvedTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }
constexpr std::string_view kTemporarySuffix = ".tmp";

// The process that made a temporary file of ours, from the part of its name
// after the prefix ("<process id>.<hex digits>.tmp"; older versions wrote a
// decimal counter there, which reads as hex digits too); 0 when the name is
// not ours.
pid_t WriterOf(std::string_view rest) {
    if (rest.size() <= kTemporarySuffix.size() ||
        rest.substr(rest.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
        return 0;
    }
    rest.remove_suffix(kTemporarySuffix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) {
        return 0;
    }
    long long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (i == dot) {
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'a' && c <= 'f');
        if (i < dot ? !digit : !hex) {
            return 0;
        }
        if (i < dot) {
            pid = pid * 10 + (c - '0');
            if (pid > INT_MAX) {
                return 0;
            }
        }
    }
    return static_cast<pid_t>(pid);
}

// Removes the temporary files that killed writers left next to the target.
// Files of this process are left alone (another thread may be writing), and
// so are those of a process that still runs.
void RemoveAbandonedTemporaries(const SplitPath& target) {
    DIR* dir = ::opendir(target.folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = TemporaryPrefix(target.name);
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view file(entry->d_name);
        if (file.size() <= prefix.size() || file.substr(0, prefix.size()) != prefix) {
            continue;
        }
        const pid_t writer = WriterOf(file.substr(prefix.size()));
        if (writer <= 0 || writer == self) {
            continue;
        }
        if (::kill(writer, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// 16 hex digits from the system's random source.
std::string RandomHex() {
    static thread_local std::random_device random;
    const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 0; i < 16; ++i) {
        hex[static_cast<std::size_t>(i)] = kDigits[(value >> (60 - 4 * i)) & 0xF];
    }
    return hex;
}

// Creates a temporary file no one else has; its path goes to path.
FileDescriptor CreateTemporary(const SplitPath& target, std::string& path) {
    const std::string prefix = (target.folder == "/" ? "/" : target.folder + "/") +
                               TemporaryPrefix(target.name) + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + RandomHex() + std::string(kTemporarySuffix);
        const int fd = RetryOnInterrupt(
            [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); });
        if (fd >= 0 || errno != EEXIST) {
            return FileDescriptor(fd);
        }
    }
    return FileDescriptor(-1);
}

// Makes a rename in the folder durable. Some file systems cannot sync a
// folder; the rename has happened by then, so that is no failure.
void SyncFolder(const std::string& folder) {
    FileDescriptor dir(RetryOnInterrupt([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

class PosixNotesFiles final : public NotesFiles {
public:
    FileBytes Read(const FilePath& path) const override { return ReadFileBounded(path); }

    bool Replace(const FilePath& path, const std::string& bytes) override {
        const std::string target_path = ResolvedTarget(path);
        const SplitPath target = Split(target_path);
        if (target.name.empty()) {
            return false;
        }

        // Renaming over a file needs only a writable folder; a file we may not
        // write is refused here, as Windows refuses to replace a read-only file.
        mode_t mode = 0;
        bool exists = false;
        struct stat st {};
        if (::stat(target_path.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode) || ::access(target_path.c_str(), W_OK) != 0) {
                return false;
            }
            exists = true;
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            return false;
        }

        std::string temporary;
        FileDescriptor file = CreateTemporary(target, temporary);
        if (!file.valid()) {
            return false;
        }
        const bool stored = (!exists || ::fchmod(file.get(), mode) == 0) && WriteAll(file.get(), bytes) &&
                            RetryOnInterrupt([&] { return ::fsync(file.get()); }) == 0 && file.Close() &&
                            ::rename(temporary.c_str(), target_path.c_str()) == 0;
        if (!stored) {
            file.Close();
            ::unlink(temporary.c_str());
            return false;
        }
        SyncFolder(target.folder);
        RemoveAbandonedTemporaries(target);
        return true;
    }

    bool CreateNew(const FilePath& path, const std::string& bytes) override {
        const SplitPath target = Split(path);
        if (target.name.empty()) {
            return false;
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) {
            return false;
        }
        std::string temporary;
        FileDescriptor file = CreateTemporary(target, temporary);
        if (!file.valid()) {
            return false;
        }
        // link() takes the name only while it is free, where rename() would
        // replace a file made meanwhile.
        const bool stored = WriteAll(file.get(), bytes) && RetryOnInterrupt([&] { return ::fsync(file.get()); }) == 0 &&
                            file.Close() && ::link(temporary.c_str(), path.c_str()) == 0;
        file.Close();
        ::unlink(temporary.c_str());
        if (stored) {
            SyncFolder(target.folder);
        }
        return stored;
    }
};

}  // namespace

FileBytes ReadFileBounded(const FilePath& path, std::uint64_t cap) {
    FileBytes result;
    FileDescriptor file(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!file.valid()) {
        // A link that leads nowhere is something a write would replace.
        struct stat link {};
        const bool missing = (errno == ENOENT || errno == ENOTDIR) && ::lstat(path.c_str(), &link) != 0;
        result.status = missing ? FileBytes::Status::kMissing : FileBytes::Status::kUnreadable;
        return result;
    }
    result.status = FileBytes::Status::kUnreadable;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return result;
    }
    if (static_cast<std::uint64_t>(st.st_size) > cap) {
        result.status = FileBytes::Status::kTooLarge;
        return result;
    }
    // The size is a hint: the file may change while it is read. One byte
    // past the cap tells a file that grew too large.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > cap) {
                result.status = FileBytes::Status::kTooLarge;
                return result;
            }
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap + 1, std::uint64_t{used} * 2)));
        }
        const ssize_t got =
            RetryOnInterrupt([&] { return ::read(file.get(), bytes.data() + used, bytes.size() - used); });
        if (got < 0) {
            return result;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > cap) {
        result.status = FileBytes::Status::kTooLarge;
        return result;
    }
    bytes.resize(used);
    result.bytes = std::move(bytes);
    result.status = FileBytes::Status::kRead;
    return result;
}

NotesFiles& SystemNotesFiles() {
    static PosixNotesFiles files;
    return files;
}

}  // namespace orv
