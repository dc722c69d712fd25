// Which places count as changeable only by administrators: the rule over
// access lists written in the system's own notation, and the check of a
// real program's path.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/elevation.h"
#include "platform/protected_path.h"
#include "platform/text.h"
#include "support/file_links.h"
#include "support/temp_folder.h"

namespace orv::platform {
namespace {

constexpr wchar_t kTi[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

class Descriptor {
public:
    explicit Descriptor(const std::wstring& sddl) {
        ok_ = ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd_, nullptr) !=
              FALSE;
    }
    ~Descriptor() { LocalFree(sd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool Ok() const { return ok_; }
    PSECURITY_DESCRIPTOR Get() const { return sd_; }

private:
    PSECURITY_DESCRIPTOR sd_ = nullptr;
    bool ok_ = false;
};

TEST(ProtectedPath, OwnersAndGrantsDecideForEachPartOfThePath) {
    const std::wstring ti = kTi;
    const std::wstring user = kUser;
    const struct {
        const char* what;
        std::wstring sddl;
        bool file, program_folder, outer_folder;
    } cases[] = {
        {"a folder of Program Files",
         L"O:" + ti + L"D:PAI(A;;FA;;;" + ti + L")(A;CIIO;GA;;;" + ti +
             L")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
             L"(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)",
         true, true, true},
        {"the drive's root: users may make folders in it",
         L"O:" + ti + L"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;0x4;;;AU)"
                      L"(A;OICIIO;SDGXGWGR;;;AU)",
         false, false, true},
        {"a folder of the user's", L"O:" + user + L"D:(A;OICI;FA;;;" + user + L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
         false, false, false},
        {"owned by administrators, users may modify",
         L"O:BAD:(A;;FA;;;BA)(A;;0x1301bf;;;BU)", false, false, false},
        {"an empty access list: no one but the owner", L"O:BAD:", true, true, true},
        {"a denial is not counted on", L"O:BAD:(D;;FA;;;BU)(A;;FA;;;BU)", false, false, false},
        {"everyone may delete", L"O:SYD:(A;;FA;;;SY)(A;;SD;;;WD)", false, false, false},
        {"users may rewrite the rules", L"O:SYD:(A;;FA;;;SY)(A;;WD;;;BU)", false, false, false},
        {"users may take it over", L"O:SYD:(A;;FA;;;SY)(A;;WO;;;BU)", false, false, false},
        {"users may append: a file changes, a folder takes folders",
         L"O:SYD:(A;;FA;;;SY)(A;;0x4;;;BU)", false, false, true},
        {"users may add files", L"O:SYD:(A;;FA;;;SY)(A;;0x2;;;BU)", false, false, true},
        {"users may delete what is inside", L"O:SYD:(A;;FA;;;SY)(A;;0x40;;;BU)", true, false, false},
        {"users generic write", L"O:SYD:(A;;FA;;;SY)(A;;GW;;;BU)", false, false, false},
        {"only passed on to what is made inside", L"O:SYD:(A;;FA;;;SY)(A;OICIIO;FA;;;BU)", true, true, true},
        {"users read and run", L"O:SYD:(A;;FA;;;SY)(A;;0x1200a9;;;BU)", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Descriptor sd(c.sddl);
        ASSERT_TRUE(sd.Ok()) << GetLastError();
        EXPECT_EQ(OnlyAdministratorsCanChange(sd.Get(), PathPart::kProgramFile), c.file);
        EXPECT_EQ(OnlyAdministratorsCanChange(sd.Get(), PathPart::kProgramFolder), c.program_folder);
        EXPECT_EQ(OnlyAdministratorsCanChange(sd.Get(), PathPart::kOuterFolder), c.outer_folder);
    }
    EXPECT_FALSE(OnlyAdministratorsCanChange(nullptr, PathPart::kOuterFolder));

    // No access list at all (not an empty one): everyone may do everything.
    SECURITY_DESCRIPTOR open{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD admins_size = sizeof admins;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &admins_size));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&open, admins, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    EXPECT_FALSE(OnlyAdministratorsCanChange(&open, PathPart::kOuterFolder));
    // The same owner with an empty list is protected: the list decides.
    ACL empty{};
    ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, &empty, FALSE));
    EXPECT_TRUE(OnlyAdministratorsCanChange(&open, PathPart::kOuterFolder));
}

TEST(ProtectedPath, AProgramInTheBuildTreeOrNowhereIsNotProtected) {
    wchar_t own[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
    // This test's own file lies where the user who built it can change it.
    EXPECT_FALSE(OnlyAdministratorsCanChangeProgram(own));
    EXPECT_FALSE(OnlyAdministratorsCanChangeProgram(std::wstring(own) + L".missing"));
    EXPECT_FALSE(OnlyAdministratorsCanChangeProgram(L""));
    EXPECT_FALSE(OnlyAdministratorsCanChangeProgram(L"\\\\server\\share\\Tikkron.exe"));
}

// The elevated start of the program itself, with the place check and the
// shell's "runas" replaced: what is checked is what is started, and a path
// that leads elsewhere than it reads, or a file swapped after the check, is
// refused with nothing started.
struct Runas {
    static inline std::vector<std::wstring> files;  // what the shell was asked to start
    static inline std::wstring verb, parameters, folder;
    static BOOL Execute(SHELLEXECUTEINFOW* info) {
        files.push_back(info->lpFile);
        verb = info->lpVerb != nullptr ? info->lpVerb : L"";
        parameters = info->lpParameters != nullptr ? info->lpParameters : L"";
        folder = info->lpDirectory != nullptr ? info->lpDirectory : L"";
        info->hProcess = nullptr;
        return TRUE;
    }
};
struct Place {
    static inline bool only_administrators = true;
    static inline std::vector<std::wstring> checked;
    static bool Check(const std::wstring& path) {
        checked.push_back(path);
        return only_administrators;
    }
};

class SelfElevationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runas::files.clear();
        Place::checked.clear();
        Place::only_administrators = true;
        std::filesystem::create_directories(folder_);
        Write(program_, "the program");
    }
    static void Write(const std::filesystem::path& file, const char* text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // The path as the system would give it: its long form, without links.
    std::wstring Program() const { return Long(program_.wstring()); }
    static std::wstring Long(const std::wstring& path) {
        wchar_t buffer[1024];
        const DWORD n = GetLongPathNameW(path.c_str(), buffer, 1024);
        return n > 0 && n < 1024 ? std::wstring(buffer, n) : path;
    }

    test::TempFolder temp_;
    std::filesystem::path folder_ = temp_.path() / L"Program Files" / L"Tikkron";
    std::filesystem::path program_ = folder_ / L"Tikkron.exe";
};

TEST_F(SelfElevationTest, StartsExactlyThePathItChecked) {
    SelfElevation elevation(Program(), &Place::Check, &Runas::Execute);
    ASSERT_TRUE(elevation.Check());
    ASSERT_EQ(Place::checked.size(), 1u);
    EXPECT_EQ(elevation.Checked(), Place::checked[0]);
    EXPECT_EQ(CompareStringOrdinal(elevation.Checked().c_str(), -1, Program().c_str(), -1, TRUE), CSTR_EQUAL)
        << "checked " << elevation.Checked().size() << " characters";

    const ElevatedStart start = elevation.Start(nullptr, "/settime /server \"a b\"");
    EXPECT_EQ(start.status, ElevatedStartStatus::kStarted);
    ASSERT_EQ(Runas::files.size(), 1u);
    EXPECT_EQ(Runas::files[0], Place::checked[0]);
    EXPECT_EQ(Runas::verb, L"runas");
    EXPECT_EQ(Runas::parameters, L"/settime /server \"a b\"");
    EXPECT_EQ(Runas::folder, Place::checked[0].substr(0, Place::checked[0].rfind(L'\\') + 1));
    // Checked again at the start, at the same path.
    ASSERT_EQ(Place::checked.size(), 2u);
    EXPECT_EQ(Place::checked[1], Place::checked[0]);

    // A short name of the same file reads the same place: checked and
    // started by its long path.
    wchar_t short_name[1024];
    const DWORD n = GetShortPathNameW(Program().c_str(), short_name, 1024);
    ASSERT_TRUE(n > 0 && n < 1024);
    SelfElevation by_short_name(std::wstring(short_name, n), &Place::Check, &Runas::Execute);
    ASSERT_TRUE(by_short_name.Check());
    EXPECT_EQ(by_short_name.Start(nullptr, "").status, ElevatedStartStatus::kStarted);
    ASSERT_EQ(Runas::files.size(), 2u);
    EXPECT_EQ(Runas::files[1], Runas::files[0]);
}

TEST_F(SelfElevationTest, RefusesWhatChangedOrLeadsElsewhere) {
    const std::filesystem::path user_folder = temp_.path() / L"Downloads";
    std::filesystem::create_directories(user_folder);
    // A folder link from the user's folder into the protected one, and a
    // link to the program file itself.
    const std::filesystem::path folder_link = user_folder / L"Tikkron";
    const std::filesystem::path file_link = user_folder / L"Tikkron.exe";
    ASSERT_TRUE(test::MakeSymbolicLink(folder_link.wstring(), folder_.wstring(), true)) << GetLastError();
    ASSERT_TRUE(test::MakeSymbolicLink(file_link.wstring(), program_.wstring(), false)) << GetLastError();
    // Both lead to the program: what is refused is the path, not a missing file.
    EXPECT_EQ(ResolveProgram((folder_link / L"Tikkron.exe").wstring()), ResolveProgram(Program()));
    EXPECT_EQ(ResolveProgram(file_link.wstring()), ResolveProgram(Program()));
    EXPECT_FALSE(ResolveProgram(Program()).path.empty());
    const std::filesystem::path other = temp_.path() / L"other.exe";
    Write(other, "another program");

    // Paths that lead elsewhere than they read: not offered, nothing starts.
    for (const std::filesystem::path& module :
         {folder_link / L"Tikkron.exe", file_link, std::filesystem::path(Program() + L".missing")}) {
        SCOPED_TRACE(Narrow(module.wstring()));
        SelfElevation elevation(module.wstring(), &Place::Check, &Runas::Execute);
        EXPECT_FALSE(elevation.Check());
        EXPECT_EQ(elevation.Start(nullptr, "/settime").status, ElevatedStartStatus::kRefused);
        EXPECT_TRUE(Runas::files.empty()) << "started " << Narrow(Runas::files.front());
    }

    {
        SCOPED_TRACE("the file replaced, renamed or deleted after the check");
        SelfElevation elevation(Program(), &Place::Check, &Runas::Execute);
        ASSERT_TRUE(elevation.Check());
        EXPECT_FALSE(DeleteFileW(program_.c_str()));
        EXPECT_FALSE(MoveFileExW(program_.c_str(), (program_.wstring() + L".old").c_str(), 0));
        EXPECT_FALSE(MoveFileExW(other.c_str(), program_.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(CopyFileW(other.c_str(), program_.c_str(), FALSE));
        EXPECT_EQ(elevation.Start(nullptr, "").status, ElevatedStartStatus::kStarted);
        ASSERT_EQ(Runas::files.size(), 1u);
        EXPECT_EQ(Runas::files[0], elevation.Checked().empty() ? Place::checked[0] : elevation.Checked());
        // Let go after the start.
        EXPECT_TRUE(MoveFileExW(other.c_str(), program_.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
        Runas::files.clear();
        Write(other, "another program");
    }
    {
        // Where the system lets the folder be renamed with the file held in
        // it (Wine does; Windows does not), another folder of the name with
        // another file in it is no longer what was checked.
        SCOPED_TRACE("the folder swapped after the check");
        SelfElevation elevation(Program(), &Place::Check, &Runas::Execute);
        ASSERT_TRUE(elevation.Check());
        const std::filesystem::path moved = folder_.wstring() + L".old";
        if (MoveFileExW(folder_.c_str(), moved.c_str(), 0)) {
            std::filesystem::create_directories(folder_);
            std::filesystem::copy_file(other, program_);
            EXPECT_EQ(elevation.Start(nullptr, "").status, ElevatedStartStatus::kRefused);
            EXPECT_TRUE(Runas::files.empty()) << "started " << Narrow(Runas::files.front());
        } else {
            EXPECT_EQ(elevation.Start(nullptr, "").status, ElevatedStartStatus::kStarted);
            EXPECT_EQ(Runas::files.size(), 1u);
        }
        Runas::files.clear();
    }
    {
        SCOPED_TRACE("the place no longer protected at the start");
        SelfElevation elevation(Program(), &Place::Check, &Runas::Execute);
        ASSERT_TRUE(elevation.Check());
        Place::only_administrators = false;
        EXPECT_EQ(elevation.Start(nullptr, "").status, ElevatedStartStatus::kRefused);
        EXPECT_TRUE(Runas::files.empty());
        // Once started or refused, nothing more without a new check.
        Place::only_administrators = true;
        EXPECT_EQ(elevation.Start(nullptr, "").status, ElevatedStartStatus::kRefused);
        EXPECT_TRUE(Runas::files.empty());
    }

    test::RemoveSymbolicLink(folder_link.wstring(), true);
    test::RemoveSymbolicLink(file_link.wstring(), false);

    // A place that is not protected is not offered, and nothing starts.
    Place::only_administrators = false;
    SelfElevation unprotected(Program(), &Place::Check, &Runas::Execute);
    EXPECT_FALSE(unprotected.Check());
    EXPECT_EQ(unprotected.Start(nullptr, "").status, ElevatedStartStatus::kRefused);
    EXPECT_TRUE(Runas::files.empty());
}

}  // namespace
}  // namespace orv::platform
