/*
 * Works the system clock through the Win32 API. Nanoseconds since 1970 become a FILETIME of 100-ns
 * ticks since 1601, then a SYSTEMTIME; both setting the clock and the local-time conversion start
 * from that SYSTEMTIME. HoldsClockPrivilege only searches the token's privilege list for the clock
 * privilege. SetSystemClock enables that privilege in the process token for its one SetSystemTime
 * call and disables it again afterwards, whether or not the call succeeded.
 */
#include "platform/system_time.h"

#include <windows.h>

#include "dateengine/datetime.h"
#include "platform/text.h"

namespace orv::platform {
namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeToUnix = 116444736000000000LL;

// Integer division truncates, so parts below 100 ns are dropped. For example, 1 000 000 000 ns
// (one second after 1970) gives 10 000 000 + kFileTimeToUnix ticks, which are then split into low
// and high 32-bit halves.
FILETIME FileTimeOf(std::int64_t unix_nanos) {
    const std::int64_t ticks = unix_nanos / 100 + kFileTimeToUnix;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks));
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return ft;
}

// False when FileTimeToSystemTime refuses the tick count; callers read GetLastError right after.
bool SystemTimeOf(std::int64_t unix_nanos, SYSTEMTIME& st) {
    const FILETIME ft = FileTimeOf(unix_nanos);
    return FileTimeToSystemTime(&ft, &st) != FALSE;
}

// The privilege's LUID on this system. found tells whether the lookup worked, and callers leave
// the LUID unused when it is false.
LUID ClockPrivilege(bool& found) {
    LUID luid{};
    found = LookupPrivilegeValueW(nullptr, L"SeSystemtimePrivilege", &luid) != FALSE;
    return luid;
}

}  // namespace

bool HoldsClockPrivilege() {
    bool found = false;
    const LUID luid = ClockPrivilege(found);
    HANDLE token = nullptr;
    if (!found || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    DWORD size = 0;
    // This first call, with no buffer, only learns the size the privilege list needs; it is
    // expected to fail, so its result is not looked at.
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    bool held = false;
    if (size > 0) {
        std::string buffer(size, '\0');
        if (GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
            const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
            // Each LUID is compared with the clock privilege's, both halves. The attributes are
            // not read, so a disabled privilege counts as held.
            for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
                const LUID& p = privileges->Privileges[i].Luid;
                held = held || (p.LowPart == luid.LowPart && p.HighPart == luid.HighPart);
            }
        }
    }
    CloseHandle(token);
    return held;
}

SetClockOutcome SetSystemClock(std::int64_t unix_nanos) {
    SetClockOutcome outcome;
    SYSTEMTIME st;
    if (!SystemTimeOf(unix_nanos, st)) {
        outcome.error = GetLastError();
        return outcome;
    }
    // The privilege is held disabled; it has to be enabled for the call.
    HANDLE token = nullptr;
    bool found = false;
    const LUID luid = ClockPrivilege(found);
    // If the privilege cannot be found or the token cannot be opened, the clock is still tried,
    // and SetSystemTime's own error then decides between kNoRights and kFailed.
    if (found && OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES enable{};
        enable.PrivilegeCount = 1;
        enable.Privileges[0].Luid = luid;
        enable.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        AdjustTokenPrivileges(token, FALSE, &enable, 0, nullptr, nullptr);
    }
    const BOOL set = SetSystemTime(&st);
    // The error is taken at once, before the token calls below can replace the last error.
    const DWORD error = set ? ERROR_SUCCESS : GetLastError();
    // token is non-null only when enabling was attempted. Disabling the privilege again makes the
    // enabling last for this one call.
    if (token != nullptr) {
        TOKEN_PRIVILEGES disable{};
        disable.PrivilegeCount = 1;
        disable.Privileges[0].Luid = luid;
        disable.Privileges[0].Attributes = 0;
        AdjustTokenPrivileges(token, FALSE, &disable, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    if (set) {
        outcome.status = SetClockStatus::kSet;
        return outcome;
    }
    outcome.error = error;
    outcome.status = error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_ACCESS_DENIED ? SetClockStatus::kNoRights
                                                                                     : SetClockStatus::kFailed;
    return outcome;
}

// Zero stands for failure here: either a moment the system cannot convert, or a local date
// TryMakeDate rejects. The nullptr zone means this computer's zone, with its rules for that date.
TDateTime LocalDateTimeOfUnixNanos(std::int64_t unix_nanos) {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    if (!SystemTimeOf(unix_nanos, utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return 0;
    }
    TDateTime date = 0;
    if (!TryMakeDate(local.wYear, local.wMonth, local.wDay, date)) {
        return 0;
    }
    return date + MakeTime(local.wHour, local.wMinute, local.wSecond, local.wMilliseconds);
}

}  // namespace orv::platform
