// The POSIX file access of the notes store: whole reads, and replacements
// that keep the old file whole when refused and leave no temporary files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes/notes_files.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Used as both the group and the user id when InChild drops root; setgid comes first, since once
// the user is no longer root the group cannot be changed.
constexpr uid_t kNobody = 65534;

// Runs the check in a child process, as an unprivileged user when we are
// root (root may write whatever the permissions say), with the resource
// limits the check sets for itself. True when the check held.
bool InChild(const std::function<bool()>& check) {
    // The child leaves only by _exit and never returns into the test runner: code 0 when the check
    // held, 1 when it did not, 2 when privileges could not be dropped.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork short-circuits to false before waitpid; a child ended by a signal is not
    // WIFEXITED and counts as a failed check.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keeps the permission, setuid, setgid and sticky bits (07777) but drops the file type, so the
// result compares with chmod modes such as 0640; a failed stat yields 0.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Members are built in declaration order, so the folder exists before file_ and path_ are derived
// from it.
class PosixNotesFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        // The unprivileged child has to reach the folder.
        ::chmod(folder_.path().c_str(), 0777);
    }

    test::TempFolder folder_{"orvanta-posix-"};
    fs::path file_ = folder_.path() / "notes.ini";
    std::string path_ = file_.string();
    NotesFiles& files_ = SystemNotesFiles();
};

TEST_F(PosixNotesFilesTest, ReadGivesTheWholeFileOrNothing) {
    EXPECT_EQ(files_.Read(path_).status, FileBytes::Status::kMissing);
    EXPECT_EQ(files_.Read(folder_.path().string()).status, FileBytes::Status::kUnreadable);  // a folder

    // An odd size near 3 MiB; byte i is i * 7919 % 251, in 0..250, so NULs occur, e.g. byte 1 is
    // 7919 % 251 = 138.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
    // The four-byte string gets an explicit length so its NUL and 0xFF are kept; every content
    // must read back byte for byte.
    for (const std::string& content : {std::string(), std::string("\r\n\0\xFF", 4), bytes}) {
        test::WriteDiskBytes(file_, content);
        const FileBytes read = files_.Read(path_);
        ASSERT_TRUE(read.Read());
        EXPECT_TRUE(read.bytes == content) << read.bytes.size() << " bytes read of " << content.size();
    }

    // A file we may not read is there but unreadable; so is a link that
    // leads nowhere (a write would replace it).
    ::chmod(file_.c_str(), 0);
    // Mode 0 bars every reader but root, so the check runs in a child that has dropped to kNobody.
    EXPECT_TRUE(InChild([&] { return files_.Read(path_).status == FileBytes::Status::kUnreadable; }));
    const fs::path dangling = folder_.path() / "dangling.ini";
    fs::create_symlink("nowhere.ini", dangling);
    EXPECT_EQ(files_.Read(dangling.string()).status, FileBytes::Status::kUnreadable);
}

TEST_F(PosixNotesFilesTest, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        test::WriteDiskBytes(file_, "old");
        ASSERT_EQ(::chmod(file_.c_str(), mode), 0);
        ASSERT_TRUE(files_.Replace(path_, "new"));
        EXPECT_EQ(test::DiskBytes(file_), "new");
        EXPECT_EQ(ModeOf(file_), mode);
    }
    fs::remove(file_);
    // Under umask 022 a file made with 0666 comes out 0644; the result is saved so the umask is
    // restored before the ASSERT can end the test.
    const mode_t old_mask = ::umask(022);
    const bool created = files_.Replace(path_, "first");
    ::umask(old_mask);
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(file_), 0644u);
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"notes.ini"});
}

TEST_F(PosixNotesFilesTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    const fs::path target = folder_.path() / "real.ini";
    test::WriteDiskBytes(target, "old");
    fs::create_symlink("real.ini", file_);
    // The link entry stays a link and the target gets the new bytes; the folder holds just those
    // two names.
    ASSERT_TRUE(files_.Replace(path_, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_)));
    EXPECT_EQ(test::DiskBytes(target), "new");
    EXPECT_EQ(folder_.FileNames(), (std::vector<std::string>{"notes.ini", "real.ini"}));
}

TEST_F(PosixNotesFilesTest, ARefusedReplacementLeavesTheOldFileAndNoTemporary) {
    const std::string old_bytes = "[d]\r\nText=old\r\n";
    const std::string new_bytes = "[d]\r\nText=" + std::string(100000, 'n') + "\r\n";
    const fs::path sub = folder_.path() / "sub";
    const struct {
        const char* name;
        fs::path target;
        std::function<void()> prepare;
        std::function<void()> limit;  // in the child, before the write
    } cases[] = {
        {"a missing folder", folder_.path() / "missing" / "notes.ini", [] {}, [] {}},
        {"a file in the place of the folder", file_ / "notes.ini", [&] { test::WriteDiskBytes(file_, old_bytes); },
         [] {}},
        {"a folder in the place of the file", sub, [&] { fs::create_directory(sub); }, [] {}},
        {"a read-only file in a writable folder", file_,
         [&] {
             test::WriteDiskBytes(file_, old_bytes);
             ::chmod(file_.c_str(), 0444);
         },
         [] {}},
        {"a read-only folder", sub / "notes.ini",
         [&] {
             // The file is writable to all and its folder is 0555, so only the folder's permission
             // can refuse the write.
             fs::create_directory(sub);
             test::WriteDiskBytes(sub / "notes.ini", old_bytes);
             ::chmod((sub / "notes.ini").c_str(), 0666);
             ::chmod(sub.c_str(), 0555);
         },
         [] {}},
        {"a full disk (a file size limit)", file_,
         [&] {
             test::WriteDiskBytes(file_, old_bytes);
             ::chmod(file_.c_str(), 0666);
         },
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // Writes past 10000 bytes then fail with an error, SIGXFSZ being ignored, instead of
             // killing the child, which InChild would count as a failed check.
             const rlimit limit{10000, 10000};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::string before = test::DiskBytes(c.target);
        // The folder's entries before the write; an equal list afterwards means no temporary was
        // left behind.
        const auto folder_before = fs::is_directory(c.target.parent_path())
                                       ? std::vector<fs::path>(fs::directory_iterator(c.target.parent_path()), {})
                                       : std::vector<fs::path>{};
        // The limit is set only in the child so the test process keeps its own limits; the dropped
        // privileges make the permission cases refuse even when run as root.
        EXPECT_TRUE(InChild([&] {
            c.limit();
            return !files_.Replace(c.target.string(), new_bytes);
        })) << "the replacement was not refused";
        EXPECT_EQ(test::DiskBytes(c.target), before);
        if (fs::is_directory(c.target.parent_path())) {
            EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(c.target.parent_path()), {}), folder_before);
        }
        ::chmod(sub.c_str(), 0777);
        fs::remove_all(sub);
        fs::remove_all(file_);
    }
    EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
}

TEST_F(PosixNotesFilesTest, TemporariesOfEndedWritersGoWithTheNextReplacement) {
    // A process id that no process has now.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    // Reaping the child frees its id; unreaped, it would stay a zombie and still hold it.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(::getpid());

    // Names have the form .notes.ini.<pid>.<token>.tmp; pid 1 belongs to the init process, which
    // is always running.
    const std::vector<std::string> kept = {
        ".notes.ini." + self + ".99.tmp",   // ours: another thread may be writing
        ".notes.ini.1.3.tmp",               // a process that runs
        ".other.ini." + dead + ".1.tmp",    // another file's
        ".notes.ini." + dead + ".tmp",      // not a name we make
        ".notes.ini.x" + dead + ".1.tmp",
        "notes.ini." + dead + ".1.tmp",
    };
    // Tokens of one, five and sixteen hex digits, with a leading zero, all mark an ended writer's
    // temporary.
    const std::vector<std::string> removed = {
        ".notes.ini." + dead + ".0.tmp",
        ".notes.ini." + dead + ".12345.tmp",
        ".notes.ini." + dead + ".0123456789abcdef.tmp",
    };
    for (const auto& names : {kept, removed}) {
        for (const std::string& name : names) test::WriteDiskBytes(folder_.path() / name, "left over");
    }
    ASSERT_TRUE(files_.Replace(path_, "new"));
    std::vector<std::string> expected = kept;
    expected.push_back("notes.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_.FileNames(), expected);
}

// Another program that can write the folder cannot block saving by taking
// the names the next temporaries would get.
TEST_F(PosixNotesFilesTest, NamesTakenAheadDoNotBlockAReplacement) {
    const std::string self = std::to_string(::getpid());
    std::vector<std::string> planted;
    // Empty files under this process's own id with counters 0 to 999, which Replace must neither
    // need nor remove.
    for (int i = 0; i < 1000; ++i) {
        planted.push_back(".notes.ini." + self + "." + std::to_string(i) + ".tmp");
        test::WriteDiskBytes(folder_.path() / planted.back(), "");
    }
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(files_.Replace(path_, content));
        EXPECT_EQ(test::DiskBytes(file_), content);
    }
    planted.push_back("notes.ini");
    std::sort(planted.begin(), planted.end());
    EXPECT_EQ(folder_.FileNames(), planted);
}

}  // namespace
}  // namespace orv
