// A writer killed at random moments: after every kill the notes file holds
// exactly the old or the new content, and the next successful write leaves
// no temporary file behind.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "notes/ini_file.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

constexpr int kKills = 1000;

constexpr char kDate[] = "10.12.2026";

std::string Value(char letter) { return std::string(40000, letter); }
std::string FileWith(const std::string& value) { return std::string("[") + kDate + "]\r\nText=" + value + "\r\n"; }

// Writes A, B, A, B... until killed; tells the parent through the pipe when
// it starts. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ready_fd, bool start_with_a) {
    try {
        TIniFile ini(path);
        const std::string a = Value('A');
        const std::string b = Value('B');
        const char byte = 1;
        if (::write(ready_fd, &byte, 1) != 1) ::_exit(2);
        for (bool next_a = start_with_a;; next_a = !next_a) {
            ini.SetValue(kDate, "Text", next_a ? a : b);
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(NotesCrash, AKilledWriterLeavesTheOldOrTheNewFile) {
    test::TempFolder folder("orvanta-crash-");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = test::Utf8Path(folder.path() / "notes.ini");
    const std::string file_a = FileWith(Value('A'));
    const std::string file_b = FileWith(Value('B'));

    // The kill falls anywhere in the child's first three writes: the time a
    // write takes here (two fsyncs; much longer in a sanitized build) sets
    // the longest delay.
    TIniFile ini(path);
    const auto timing = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) ini.SetValue(kDate, "Text", Value(i % 2 == 0 ? 'B' : 'A'));
    const auto write_time = (std::chrono::steady_clock::now() - timing) / 6;
    const long longest_delay_us =
        static_cast<long>(3 * std::chrono::duration_cast<std::chrono::microseconds>(write_time).count()) + 1;
    bool holds_a = true;

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay_us(0, longest_delay_us);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int changed = 0;          // kills after the child had completed a write
    int temporary_left = 0;   // kills in the middle of a write
    int failures = 0;
    int kills = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills && failures < 5; ++kill) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            WriteUntilKilled(path, pipe_fds[1], !holds_a);
        }
        ::close(pipe_fds[1]);
        char byte = 0;
        const bool started = ::read(pipe_fds[0], &byte, 1) == 1;
        ::close(pipe_fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        ++kills;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;

        const std::string bytes = test::DiskBytes(folder.path() / "notes.ini");
        const bool is_a = bytes == file_a;
        if (!is_a && bytes != file_b) {
            ++failures;
            ADD_FAILURE() << "kill " << kill << ": the file holds " << bytes.size() << " bytes, neither A nor B";
            continue;
        }
        EXPECT_EQ(ini.GetValue(kDate, "Text", ""), is_a ? Value('A') : Value('B'));
        changed += is_a != holds_a;
        temporary_left += folder.FileNames().size() > 1;

        // The next write removes what the killed one left.
        holds_a = !is_a;
        ini.SetValue(kDate, "Text", Value(holds_a ? 'A' : 'B'));
        EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"notes.ini"}) << "after kill " << kill;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d kills in %.1f s (delays up to %ld us); the file had changed before %d of them; "
                "%d left a temporary file; %d failures\n",
                kills, seconds, longest_delay_us, changed, temporary_left, failures);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(kills, kKills);
    // The kills have to fall both before and within writes, or the test
    // proves nothing.
    EXPECT_GT(temporary_left, 0);
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace orv
