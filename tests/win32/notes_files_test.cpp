// The notes store's Win32 file access under Wine: whole reads, replacement
// by rename, refusals that leave the file as it was with no temporary file
// behind, and writers killed midway.
//
// The executable starts itself again for what needs a second process:
//   --hold <path> <events>          holds the file open without sharing
//   --replace-loop <path> <events>  replaces the file with two contents in turn
//   --exit                          ends at once (a process id that is gone)
// and, for tests/win32/notes_kill_test.sh, which kills writers from outside:
//   --write-contents <folder>       writes the two loop contents as
//                                   first.bin and second.bin, raw
//   --replace-once <path> <text>    replaces the file once
// <events> names two events: "<events>.ready", set by the child once it is
// in place, and "<events>.release", set by the test when the child may end.
#include <windows.h>
#include <shellapi.h>
#include <winioctl.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "notes/notes_files.h"
#include "platform/text.h"
#include "support/file_links.h"

namespace orv {
namespace {

constexpr wchar_t kHoldMode[] = L"--hold";
constexpr wchar_t kReplaceLoopMode[] = L"--replace-loop";
constexpr wchar_t kExitMode[] = L"--exit";
constexpr wchar_t kWriteContentsMode[] = L"--write-contents";
constexpr wchar_t kReplaceOnceMode[] = L"--replace-once";
constexpr UINT kKilledExitCode = 99;
constexpr DWORD kChildPatience = 60000;  // ms: a stuck child, not a timing check

// Bytes no text conversion leaves alone: CR LF, lone CR and LF, NUL, UTF-8
// and every byte from 0x80 up.
std::string AwkwardBytes(std::size_t size, unsigned seed) {
    std::string bytes = "Заметка\r\nline\rline\n";
    bytes += '\0';
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        bytes += static_cast<char>((i * 131 + seed) & 0xFF);
    }
    bytes.resize(size);
    return bytes;
}

// The two contents the replace-loop child writes in turn: different sizes,
// so that a mixture or a cut cannot pass for either.
const std::string& LoopContent(int which) {
    static const std::string contents[2] = {AwkwardBytes(300000, 1), "second content\r\n"};
    return contents[which];
}

std::wstring SelfPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n < buffer.size()) {
            return std::wstring(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The raw file, read without the code under test.
std::optional<std::string> RawRead(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    return bytes;
}

void RawWrite(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << platform::Narrow(path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size());
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveDirectoryW(path.c_str());  // a link: not what it leads to
            } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

// This executable started again in one of its child modes.
class Child {
public:
    Child(const std::wstring& mode, const std::wstring& path) {
        static int count = 0;
        events_ = L"OrvantaNotesFilesTest." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++count);
        ready_ = CreateEventW(nullptr, TRUE, FALSE, (events_ + L".ready").c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, (events_ + L".release").c_str());
        std::wstring command = L"\"" + SelfPath() + L"\" " + mode + L" \"" + path + L"\" " + events_;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            process_ = info.hProcess;
            pid_ = info.dwProcessId;
            CloseHandle(info.hThread);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (process_ != nullptr) {
            SetEvent(release_);
            if (WaitForSingleObject(process_, kChildPatience) != WAIT_OBJECT_0) {
                TerminateProcess(process_, kKilledExitCode);
                WaitForSingleObject(process_, INFINITE);
            }
            CloseHandle(process_);
        }
        CloseHandle(ready_);
        CloseHandle(release_);
    }

    bool Started() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }

    // Whether the child said it is in place (rather than ending first).
    bool WaitReady() const {
        const HANDLE either[2] = {ready_, process_};
        return process_ != nullptr && WaitForMultipleObjects(2, either, FALSE, kChildPatience) == WAIT_OBJECT_0;
    }

    // Kills the child where it stands; its exit code afterwards.
    DWORD Kill() {
        TerminateProcess(process_, kKilledExitCode);
        return WaitForEnd();
    }

    DWORD WaitForEnd() {
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    std::wstring events_;
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

using NameList = std::vector<std::wstring>;

// Everything in a folder but "." and "..", sorted.
NameList ListingOf(const std::wstring& folder) {
    NameList names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class NotesFilesTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        static int count = 0;
        // A blank in the folder name, as users' folders often have.
        folder_ = std::wstring(temp) + L"orvanta notes files " + std::to_wstring(GetCurrentProcessId()) + L"." +
                  std::to_wstring(++count);
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(folder_); }

    std::wstring WidePath(const std::wstring& name) const { return folder_ + L"\\" + name; }
    FilePath Path(const std::wstring& name) const { return WidePath(name); }

    // Everything in the folder, by name, sorted; a temporary file left
    // behind shows here.
    std::vector<std::wstring> Listing() const { return ListingOf(folder_); }

    NotesFiles& files_ = SystemNotesFiles();
    std::wstring folder_;
};


// ---- Replace writes exactly the bytes given ----

struct Content {
    const char* name;
    std::string bytes;
};

void PrintTo(const Content& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceWrites : public NotesFilesTest, public testing::WithParamInterface<Content> {};

TEST_P(ReplaceWrites, ANewFileAndOverOldOnesLongerAndShorter) {
    const std::string& bytes = GetParam().bytes;
    const std::wstring target = WidePath(L"notes.txt");

    ASSERT_TRUE(files_.Replace(Path(L"notes.txt"), bytes));
    EXPECT_EQ(RawRead(target), bytes);
    EXPECT_EQ(Listing(), NameList{L"notes.txt"});

    for (const std::string& old : {bytes + std::string(5000, 'z'), std::string(), std::string("y")}) {
        RawWrite(target, old);
        ASSERT_TRUE(files_.Replace(Path(L"notes.txt"), bytes));
        EXPECT_EQ(RawRead(target), bytes) << "over " << old.size() << " old bytes";
        EXPECT_EQ(Listing(), NameList{L"notes.txt"});
    }
    EXPECT_EQ(files_.Read(Path(L"notes.txt")).bytes, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ReplaceWrites,
    testing::Values(Content{"Empty", ""}, Content{"OneByte", "x"},
                    Content{"TextWithCrLf", "Купить хлеб\r\nПозвонить маме\r\n\r\n"},
                    Content{"EveryByte", AwkwardBytes(512, 0)},
                    Content{"LargerThanOneWrite", AwkwardBytes(3 * 1024 * 1024 + 17, 5)}),
    [](const testing::TestParamInfo<Content>& info) { return std::string(info.param.name); });

TEST_F(NotesFilesTest, ReplaceKeepsAHiddenOrSystemFileSo) {
    const DWORD kinds[] = {0, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    const std::wstring target = WidePath(L"notes.txt");
    for (const DWORD kind : kinds) {
        SCOPED_TRACE(kind);
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        RawWrite(target, "old");
        ASSERT_TRUE(SetFileAttributesW(target.c_str(), kind != 0 ? kind : FILE_ATTRIBUTE_NORMAL));
        const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if ((GetFileAttributesW(target.c_str()) & kept) != kind) {
            GTEST_SKIP() << "this file system keeps no hidden or system attribute";
        }
        ASSERT_TRUE(files_.Replace(Path(L"notes.txt"), "new"));
        EXPECT_EQ(GetFileAttributesW(target.c_str()) & (kept | FILE_ATTRIBUTE_READONLY), kind);
        EXPECT_EQ(RawRead(target), "new");
        EXPECT_EQ(Listing(), NameList{L"notes.txt"});
    }
}

// ---- Links and access lists: the file the user has stays what it is ----

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A notes file that is a symbolic link into another folder (a synced one,
// say), or lies in a linked folder, is written where its file is: the link
// stays a link, and no temporary file stays behind on either side.
TEST_F(NotesFilesTest, ReplaceWritesThroughALinkIntoTheFileItLeadsTo) {
    const std::wstring synced = WidePath(L"synced");
    ASSERT_TRUE(CreateDirectoryW(synced.c_str(), nullptr));
    const std::wstring real = synced + L"\\notes.txt";
    const struct {
        const char* what;
        std::wstring link;   // what is made a link
        std::wstring to;     // to this
        DWORD flags;
        std::wstring notes;  // the path given to Replace
    } cases[] = {
        {"a linked file", WidePath(L"main.ini"), real, 0, WidePath(L"main.ini")},
        {"in a linked folder", WidePath(L"linked"), synced, SYMBOLIC_LINK_FLAG_DIRECTORY,
         WidePath(L"linked") + L"\\notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawWrite(real, "old");
        if (!test::MakeSymbolicLink(c.link, c.to, c.flags != 0)) {
            GTEST_SKIP() << "no symbolic link could be made here (error " << GetLastError() << ")";
        }
        // Wine shows a link to a file as a plain file; the content where it
        // leads tells then.
        const bool seen_as_link = IsLink(c.link);
        const NameList before = Listing();

        for (const std::string& bytes : {std::string("new\r\n"), std::string("newer\r\n")}) {
            ASSERT_TRUE(files_.Replace(c.notes, bytes));
            EXPECT_EQ(RawRead(real), bytes) << "the link was replaced rather than its file";
            EXPECT_EQ(IsLink(c.link), seen_as_link);
            EXPECT_EQ(RawRead(c.notes), bytes);
            EXPECT_EQ(Listing(), before);
            EXPECT_EQ(ListingOf(synced), NameList{L"notes.txt"});
        }
        ASSERT_TRUE(test::RemoveSymbolicLink(c.link, c.flags != 0));
    }

    // A link whose file is missing is refused, left as it is, and makes no
    // file where it leads. (Wine shows no such link at all: there it is no
    // link to this program, and a save makes a file of the name.)
    const std::wstring dangling = WidePath(L"dangling.ini");
    const std::wstring missing = synced + L"\\missing.txt";
    RawWrite(missing, "for the link to be made");
    ASSERT_TRUE(test::MakeSymbolicLink(dangling, missing, false));
    ASSERT_TRUE(DeleteFileW(missing.c_str()));
    if (GetFileAttributesW(dangling.c_str()) == INVALID_FILE_ATTRIBUTES) {
        test::RemoveSymbolicLink(dangling, false);
        return;
    }
    const NameList before = Listing();
    EXPECT_FALSE(files_.Replace(dangling, "new"));
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ListingOf(synced), NameList{L"notes.txt"});
    EXPECT_EQ(RawRead(missing), std::nullopt);
}

// The file's access list, as the system's notation writes it.
std::wstring AccessListOf(const std::wstring& path) {
    DWORD size = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> descriptor(size);
    if (size == 0 ||
        !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) {
        return L"(unreadable: " + std::to_wstring(GetLastError()) + L")";
    }
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return L"(not convertible)";
    }
    std::wstring result = text;
    LocalFree(text);
    return result;
}

// A file the user made private stays private after a save: the new file
// takes the old one's access list, not the folder's, here and through a link.
TEST_F(NotesFilesTest, ReplaceKeepsTheFilesAccessList) {
    // This user and the administrators, nobody else; not inherited.
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    unsigned char user[256];
    DWORD size = 0;
    const BOOL got = GetTokenInformation(token, TokenUser, user, sizeof user, &size);
    CloseHandle(token);
    ASSERT_TRUE(got);
    LPWSTR sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid));
    const std::wstring private_list = std::wstring(L"D:P(A;;FA;;;") + sid + L")(A;;FR;;;BA)";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(private_list.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));

    const std::wstring file = WidePath(L"notes.txt");
    const std::wstring link = WidePath(L"main.ini");
    RawWrite(file, "old");
    RawWrite(WidePath(L"fresh.txt"), "a file as the folder makes it");
    const BOOL set = SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    ASSERT_TRUE(set) << GetLastError();
    const std::wstring kept = AccessListOf(file);
    // Wine keeps the list as the file's Unix permissions, which it reads
    // back as a list of its own making: still not the folder's.
    if (kept == AccessListOf(WidePath(L"fresh.txt"))) {
        GTEST_SKIP() << "this file system keeps no access list of a file's own";
    }

    ASSERT_TRUE(files_.Replace(file, "new"));
    EXPECT_EQ(RawRead(file), "new");
    EXPECT_EQ(AccessListOf(file), kept);

    if (test::MakeSymbolicLink(link, file, false)) {
        ASSERT_TRUE(files_.Replace(link, "newer"));
        EXPECT_EQ(RawRead(file), "newer");
        EXPECT_EQ(AccessListOf(file), kept);
        EXPECT_EQ(Listing(), (NameList{L"fresh.txt", L"main.ini", L"notes.txt"}));
        EXPECT_TRUE(test::RemoveSymbolicLink(link, false));
    }
    EXPECT_EQ(Listing(), (NameList{L"fresh.txt", L"notes.txt"}));
}

// ---- Read ----

// What a read found, as one comparable value: the bytes, or why not.
std::optional<std::string> Bytes(const FileBytes& read) {
    return read.Read() ? std::optional<std::string>(read.bytes) : std::nullopt;
}

TEST_F(NotesFilesTest, ReadGivesTheWholeFileOrWhyNot) {
    EXPECT_EQ(files_.Read(Path(L"missing.txt")).status, FileBytes::Status::kMissing);
    EXPECT_EQ(files_.Read(Path(L"no such folder\\missing.txt")).status, FileBytes::Status::kMissing);
    EXPECT_EQ(files_.Read(folder_).status, FileBytes::Status::kUnreadable);  // a folder is no file

    RawWrite(WidePath(L"empty.txt"), "");
    EXPECT_EQ(Bytes(files_.Read(Path(L"empty.txt"))), std::string());  // empty, not missing

    const std::string large = AwkwardBytes(3 * 1024 * 1024 + 5, 3);
    RawWrite(WidePath(L"large.txt"), large);
    EXPECT_EQ(Bytes(files_.Read(Path(L"large.txt"))), large);

    // Past the cap nothing is read; a sparse file costs no disk.
    for (const std::uint64_t cap : {std::uint64_t{large.size() - 1}, std::uint64_t{1024 * 1024}}) {
        EXPECT_EQ(ReadFileBounded(Path(L"large.txt"), cap).status, FileBytes::Status::kTooLarge) << cap;
    }
    EXPECT_EQ(Bytes(ReadFileBounded(Path(L"large.txt"), large.size())), large);
    const std::wstring huge = WidePath(L"huge.txt");
    {
        const HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD ignored = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(kMaxReadBytes + 1);
        ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    EXPECT_EQ(files_.Read(huge).status, FileBytes::Status::kTooLarge);
}

TEST_F(NotesFilesTest, ReadSharesWithWritersButAFileLockedAgainstItIsUnreadable) {
    const std::wstring target = WidePath(L"notes.txt");
    RawWrite(target, "text\r\n");

    // Someone writing it with the usual sharing: it can be read.
    HANDLE writer = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Bytes(files_.Read(Path(L"notes.txt"))), "text\r\n");
    CloseHandle(writer);

    // Someone holding it without any sharing: it cannot be.
    const HANDLE locker = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locker, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files_.Read(Path(L"notes.txt")).status, FileBytes::Status::kUnreadable);
    CloseHandle(locker);
    EXPECT_EQ(Bytes(files_.Read(Path(L"notes.txt"))), "text\r\n");
}

// Another program that can write the folder cannot block saving by taking
// the names the next temporaries would get, nor have it write into a file
// it made ahead.
TEST_F(NotesFilesTest, NamesTakenAheadDoNotBlockAReplacement) {
    const std::wstring own = std::to_wstring(GetCurrentProcessId());
    std::vector<std::wstring> planted;
    for (int i = 0; i < 1000; ++i) {
        planted.push_back(L"notes.txt." + own + L"." + std::to_wstring(i) + L".tmp");
        RawWrite(WidePath(planted.back()), "planted");
    }
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(files_.Replace(Path(L"notes.txt"), content));
        EXPECT_EQ(RawRead(WidePath(L"notes.txt")), content);
    }
    for (const std::wstring& name : planted) {
        ASSERT_EQ(RawRead(WidePath(name)), "planted") << platform::Narrow(name);
    }
}

// ---- Refusals: the file as it was, no temporary file ----

// What a refusal case set up: the path to replace, and how to undo the
// obstacle afterwards so that the file can be checked.
struct Obstacle {
    std::wstring target;
    std::function<void()> undo = [] {};
};

struct Refusal {
    const char* name;
    Obstacle (*arrange)(const std::wstring& folder, const std::wstring& file);
};

void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

Obstacle HeldBy(const std::wstring& file, DWORD access, DWORD sharing) {
    const HANDLE held = CreateFileW(file.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    return {file, [held] { CloseHandle(held); }};
}

const Refusal kRefusals[] = {
    {"FolderMissing", [](const std::wstring& folder, const std::wstring&) {
         return Obstacle{folder + L"\\no such folder\\notes.txt"};
     }},
    {"FileReadOnly", [](const std::wstring&, const std::wstring& file) {
         EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
         return Obstacle{file, [file] { SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); }};
     }},
    {"FileHiddenAndReadOnly", [](const std::wstring&, const std::wstring& file) {
         EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
         return Obstacle{file, [file] { SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); }};
     }},
    {"AFolderByThatName", [](const std::wstring& folder, const std::wstring&) {
         const std::wstring inner = folder + L"\\inner";
         EXPECT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
         return Obstacle{inner};
     }},
    {"HeldWithoutSharing", [](const std::wstring&, const std::wstring& file) {
         return HeldBy(file, GENERIC_READ | GENERIC_WRITE, 0);
     }},
    {"HeldForReadingWithoutSharing", [](const std::wstring&, const std::wstring& file) {
         return HeldBy(file, GENERIC_READ, 0);
     }},
    // An editor's usual sharing: reading and writing, not deleting.
    {"HeldSharingAllButDeletion", [](const std::wstring&, const std::wstring& file) {
         return HeldBy(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
     }},
    // Open with every sharing mode: the look beforehand lets it through, and
    // the rename itself refuses to replace an open file; its temporary file
    // must then go.
    {"HeldSharingEverything", [](const std::wstring&, const std::wstring& file) {
         return HeldBy(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
     }},
    {"HeldByAnotherProcess", [](const std::wstring&, const std::wstring& file) {
         auto holder = std::make_shared<Child>(kHoldMode, file);
         EXPECT_TRUE(holder->WaitReady()) << "the holding process did not open the file";
         return Obstacle{file, [holder]() mutable { holder.reset(); }};
     }},
};

class ReplaceRefuses : public NotesFilesTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ReplaceRefuses, LeavingTheFileAsItWasAndNoTemporaryFile) {
    const std::wstring file = WidePath(L"notes.txt");
    const std::string original = AwkwardBytes(1000, 7);
    RawWrite(file, original);
    Obstacle obstacle = GetParam().arrange(folder_, file);
    const NameList before = Listing();

    EXPECT_FALSE(files_.Replace(obstacle.target, "new bytes\r\n"));

    const NameList after = Listing();
    obstacle.undo();
    EXPECT_EQ(after, before);
    EXPECT_EQ(RawRead(file), original);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ReplaceRefuses, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(NotesFilesTest, ReplaceRefusesAReadOnlyFolder) {
    const std::wstring inner = WidePath(L"inner");
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    const std::wstring file = inner + L"\\notes.txt";
    RawWrite(file, "old");
    ASSERT_TRUE(SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring probe = inner + L"\\probe.txt";
    const HANDLE made = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        DeleteFileW(probe.c_str());
        SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "files can still be made in a folder marked read-only here (Wine ignores that attribute "
                        "on folders, as Windows does, and the tests may run as root)";
    }
    EXPECT_FALSE(files_.Replace(file, "new"));
    SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(RawRead(file), "old");
    EXPECT_EQ(RawRead(probe), std::nullopt);
}

// ---- Writers killed midway ----

TEST_F(NotesFilesTest, AKilledWriterLeavesOneWholeContentAndTheNextReplaceClearsItsTemporary) {
    const std::wstring file = WidePath(L"notes.txt");
    const unsigned seed = GetTickCount();
    std::mt19937 random(seed);
    int seen[2] = {0, 0};
    int midway = 0;  // kills that caught a temporary file not yet renamed
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        Child writer(kReplaceLoopMode, file);
        ASSERT_TRUE(writer.WaitReady()) << "the writer did not get its first content in";
        Sleep(random() % 25);
        ASSERT_EQ(writer.Kill(), kKilledExitCode) << "the writer ended before it was killed";
        const std::optional<std::string> now = RawRead(file);
        ASSERT_TRUE(now.has_value());
        const bool first = *now == LoopContent(0);
        ASSERT_TRUE(first || *now == LoopContent(1)) << "neither content but " << now->size() << " bytes";
        ++seen[first ? 0 : 1];
        midway += Listing().size() > 1 ? 1 : 0;
    }
    std::cout << "after the kills: " << seen[0] << " times the first content, " << seen[1]
              << " times the second; " << midway << " kills left a temporary file\n";

    ASSERT_TRUE(files_.Replace(file, "after"));
    EXPECT_EQ(Listing(), NameList{L"notes.txt"});
    EXPECT_EQ(RawRead(file), "after");
}

TEST_F(NotesFilesTest, ReplaceClearsOnlyTemporariesOfEndedProcesses) {
    Child ended(kExitMode, L"");
    ASSERT_TRUE(ended.Started());
    ended.WaitForEnd();
    const std::wstring gone = std::to_wstring(ended.Pid());

    RawWrite(WidePath(L"held.txt"), "");
    Child running(kHoldMode, WidePath(L"held.txt"));
    ASSERT_TRUE(running.WaitReady());
    const std::wstring alive = std::to_wstring(running.Pid());
    const std::wstring own = std::to_wstring(GetCurrentProcessId());

    struct Planted {
        std::wstring name;
        bool stays;
    };
    const Planted planted[] = {
        {L"notes.txt." + gone + L".7.tmp", false},
        {L"notes.txt." + gone + L".0.tmp", false},
        {L"NOTES.TXT." + gone + L".8.tmp", false},  // names are alike whatever their case
        {L"notes.txt." + alive + L".3.tmp", true},    // its writer may still be at work
        {L"notes.txt." + own + L".999999.tmp", true},  // this process's own
        {L"notes.txt.backup.tmp", true},
        {L"notes.txt." + gone + L".x.tmp", true},
        {L"notes.txt." + gone + L".7.tmp.old", true},
        {L"other.txt." + gone + L".7.tmp", true},
    };
    for (const Planted& p : planted) {
        RawWrite(WidePath(p.name), "left");
    }

    ASSERT_TRUE(files_.Replace(Path(L"notes.txt"), "new"));

    NameList expected{L"held.txt", L"notes.txt"};
    for (const Planted& p : planted) {
        if (p.stays) {
            expected.push_back(p.name);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(), expected);
}

// ---- A full disk ----

// Run with a file size limit by the disk_full test (ORV_FILE_SIZE_LIMIT
// names it in bytes): past it WriteFile fails as on a full disk.
TEST_F(NotesFilesTest, DiskFullRefusesAWriteThatDoesNotFit) {
    const char* limit_text = std::getenv("ORV_FILE_SIZE_LIMIT");
    if (limit_text == nullptr) {
        GTEST_SKIP() << "no file size limit set";
    }
    const std::size_t limit = std::strtoull(limit_text, nullptr, 10);
    const std::wstring file = WidePath(L"notes.txt");
    const std::string original = AwkwardBytes(limit / 2, 9);
    RawWrite(file, original);

    EXPECT_FALSE(files_.Replace(Path(L"notes.txt"), AwkwardBytes(limit * 3, 4)));
    EXPECT_EQ(RawRead(file), original);
    EXPECT_EQ(Listing(), NameList{L"notes.txt"});

    // What fits still goes in.
    const std::string fits = AwkwardBytes(limit - 1, 2);
    EXPECT_TRUE(files_.Replace(Path(L"notes.txt"), fits));
    EXPECT_EQ(RawRead(file), fits);
}

// ---- The child modes ----

HANDLE OpenChildEvent(const std::wstring& events, const wchar_t* which) {
    return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, (events + which).c_str());
}

int Hold(const std::wstring& path, const std::wstring& events) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 2;
    }
    SetEvent(OpenChildEvent(events, L".ready"));
    WaitForSingleObject(OpenChildEvent(events, L".release"), kChildPatience);
    CloseHandle(file);
    return 0;
}

int WriteContents(const std::wstring& folder) {
    const wchar_t* names[2] = {L"\\first.bin", L"\\second.bin"};
    for (int i = 0; i < 2; ++i) {
        if (!SystemNotesFiles().Replace(folder + names[i], LoopContent(i))) {
            return 4;
        }
    }
    return 0;
}

int ReplaceOnce(const std::wstring& path, const std::wstring& text) {
    return SystemNotesFiles().Replace(path, platform::Narrow(text)) ? 0 : 3;
}

int ReplaceLoop(const std::wstring& path, const std::wstring& events) {
    const HANDLE ready = OpenChildEvent(events, L".ready");
    const HANDLE release = OpenChildEvent(events, L".release");
    const FilePath& target = path;
    for (unsigned i = 0;; ++i) {
        if (!SystemNotesFiles().Replace(target, LoopContent(static_cast<int>(i % 2)))) {
            return 3;
        }
        if (i == 0) {
            SetEvent(ready);
        }
        if (WaitForSingleObject(release, 0) == WAIT_OBJECT_0) {
            return 0;
        }
    }
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args != nullptr && count >= 2) {
        const std::wstring mode = args[1];
        if (mode == orv::kExitMode) {
            return 0;
        }
        if (count >= 3 && mode == orv::kWriteContentsMode) {
            return orv::WriteContents(args[2]);
        }
        if (count >= 4 && mode == orv::kReplaceOnceMode) {
            return orv::ReplaceOnce(args[2], args[3]);
        }
        if (count >= 4 && mode == orv::kHoldMode) {
            return orv::Hold(args[2], args[3]);
        }
        if (count >= 4 && mode == orv::kReplaceLoopMode) {
            return orv::ReplaceLoop(args[2], args[3]);
        }
    }
    LocalFree(args);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
