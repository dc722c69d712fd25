/*
 * Starts programs elevated through the shell's "runas" verb and opens the system's date and time
 * panel. SelfElevation::Check opens the module file, compares its long-form path with the path
 * resolved from that handle, and tests the place. Start later resolves the module again, requires
 * the same result and a passing place, and passes the checked path to StartElevated. Check must
 * come before Start: Check begins with Release and Start ends with one, so at most one handle is
 * held between the two.
 */
#include "platform/elevation.h"

#include <shellapi.h>

#include <utility>

#include "platform/program_start.h"
#include "platform/shell_functions.h"
#include "platform/text.h"

namespace orv::platform {

ElevatedStart StartElevated(HWND owner, const std::wstring& path, const std::string& arguments,
                            ShellExecuteFn execute) {
    const std::wstring& file = path;
    const std::wstring parameters = Widen(arguments);
    // The folder keeps its trailing separator, e.g. "C:\A\b.exe" gives "C:\A\". A bare name gives
    // none, and lpDirectory stays null.
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    ElevatedStart start;
    // A null execute falls back to the shell's ExecuteEx. SEE_MASK_NOCLOSEPROCESS is what makes it
    // fill hProcess.
    if ((execute != nullptr ? execute : &shell::ExecuteEx)(&info)) {
        start.status = ElevatedStartStatus::kStarted;
        start.process = info.hProcess;
        return start;
    }
    start.error = GetLastError();
    // ERROR_CANCELLED, which the shell reports when the user declines the consent prompt, is told
    // apart from other failures.
    start.status = start.error == ERROR_CANCELLED ? ElevatedStartStatus::kCancelled : ElevatedStartStatus::kFailed;
    return start;
}

namespace {

// The path with short names expanded ("C:\PROGRA~1\..." as "C:\Program
// Files\..."): what it reads, without following links. Empty when it cannot
// be had.
std::wstring LongForm(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return {};
        }
        // On success the call returns the length without the terminator; when the buffer is too
        // small, it returns the size needed. So only a length below the buffer size means the path
        // fit, and otherwise the loop grows the buffer and tries again.
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length + 1);
    }
    // Starting MAX_PATH beyond the full path leaves room for expanded short names. The loop below
    // follows the same size rule.
    std::wstring expanded(full.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetLongPathNameW(full.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
        if (length == 0) {
            return {};
        }
        if (length < expanded.size()) {
            expanded.resize(length);
            return expanded;
        }
        expanded.resize(length + 1);
    }
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    // The comparison is ordinal with case ignored (TRUE), so it does not depend on the user's
    // locale.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

SelfElevation::SelfElevation(std::wstring module, PlaceCheck place, ShellExecuteFn execute)
    : module_(std::move(module)),
      place_(place != nullptr ? place : &OnlyAdministratorsCanChangeProgram),
      execute_(execute) {}

SelfElevation::~SelfElevation() { Release(); }

void SelfElevation::Release() {
    if (held_ != INVALID_HANDLE_VALUE) {
        CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
    checked_ = {};
}

bool SelfElevation::Check() {
    Release();
    // Held first, then resolved: the file resolved is the file held, or the
    // two differ and the start is refused.
    held_ = CreateFileW(module_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened yields an empty path, which the check below refuses.
    ResolvedProgram resolved = held_ != INVALID_HANDLE_VALUE ? ResolveOpenFile(held_) : ResolvedProgram{};
    if ( resolved.path.empty() || !SameText(LongForm(module_), resolved.path) ||
        !place_(resolved.path)) {
        Release();
        return false;
    }
    checked_ = std::move(resolved);
    return true;
}

ElevatedStart SelfElevation::Start(HWND owner, const std::string& arguments) {
    ElevatedStart start;
    start.status = ElevatedStartStatus::kRefused;
    start.error = ERROR_FILE_INVALID;
    // Without a prior approval checked_.path is empty, and the result stays kRefused with
    // ERROR_FILE_INVALID.
    if (!checked_.path.empty() && ResolveProgram(module_) == checked_ && place_(checked_.path)) {
        // The file stays held until the shell has started it.
        start = StartElevated(owner, checked_.path, arguments, execute_);
    }
    Release();
    return start;
}

bool OpenSystemTimeSettings() {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) {
        return false;
    }
    const std::wstring program = folder + L"control.exe";
    // The program is quoted as the first argument because the system folder may contain spaces.
    // CreateProcessW may write into the command line, hence the mutable string.
    std::wstring command_line = L"\"" + program + L"\" timedate.cpl";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        return false;
    }
    // Both handles are closed at once; the panel runs on without the program waiting for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string QuoteArgument(const std::string& argument) {
    // Only '"' and '\\' are treated, both ASCII: the same in either form.
    return Narrow(QuoteArgument(Widen(argument)));
}

}  // namespace orv::platform
