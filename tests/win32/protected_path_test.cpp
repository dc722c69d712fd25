// Which places count as changeable only by administrators: the rule over
// access lists written in the system's own notation, and the check of a
// real program's path.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/protected_path.h"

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

}  // namespace
}  // namespace orv::platform
