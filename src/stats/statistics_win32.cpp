/*
 * Supplies the Windows side of the statistics message: the boot time from the kernel, the last
 * shutdown from the registry, the current time zone and the user's locale formats. Win32TimeZone
 * and Win32TimeText adapt the platform-neutral interfaces by copying SystemTime to and from
 * SYSTEMTIME field by field. The wrappers without parameters plug them and the system sources into
 * the composition in statistics_text. StatisticsMessage builds the start text before the shutdown
 * text.
 */
#include "stats/statistics_win32.h"

#include "platform/registry.h"
#include "platform/system_library.h"
#include "platform/text.h"

namespace orv {
namespace {

SYSTEMTIME ToSystemTime(const SystemTime& t) {
    // The fields are listed in SYSTEMTIME's order: year, month, day of week, day, hour, minute,
    // second, milliseconds.
    return SYSTEMTIME{t.year, t.month, t.day_of_week, t.day, t.hour, t.minute, t.second, t.millisecond};
}

SystemTime FromSystemTime(const SYSTEMTIME& t) {
    return SystemTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// The buffer's text up to its first zero character: empty when the call
// wrote nothing.
std::string BufferText(const wchar_t* buffer) {
    return platform::Narrow(std::wstring_view(buffer));
}

// NtQuerySystemInformation, which ntdll exports without an import library.
using NtQuerySystemInformationFn = LONG(WINAPI*)(int information_class, void* buffer, ULONG length,
                                                 ULONG* returned);
constexpr int kSystemTimeOfDayInformation = 3;
constexpr ULONG kTimeOfDaySize = 32;

}  // namespace

std::string LongDateText(const SYSTEMTIME& time) {
    // The buffer is zeroed first, so a failed call leaves an empty string; the long date is
    // bounded at 255 characters.
    wchar_t buffer[255] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, L"dddd, d MMMM, yyyy", buffer, 255);
    return BufferText(buffer);
}

std::string TimeOfDayText(const SYSTEMTIME& time) {
    wchar_t buffer[15] = {};
    // 15 characters hold "HH:mm:ss" and its terminating zero with room to spare.
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, L"HH:mm:ss", buffer, 15);
    return BufferText(buffer);
}

std::optional<SystemTime> Win32TimeZone::LocalTime(const SystemTime& utc) const {
    TIME_ZONE_INFORMATION zone{};
    // The zone is read again at each conversion, so a zone changed while the program runs is the
    // one used.
    GetTimeZoneInformation(&zone);
    const SYSTEMTIME in = ToSystemTime(utc);
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(&zone, &in, &local)) {
        return std::nullopt;
    }
    return FromSystemTime(local);
}

std::string Win32TimeText::LongDateText(const SystemTime& local) const {
    return orv::LongDateText(ToSystemTime(local));
}

std::string Win32TimeText::TimeOfDayText(const SystemTime& local) const {
    return orv::TimeOfDayText(ToSystemTime(local));
}

std::optional<FileTime> BootFileTime() {
    // Loaded from the system folder; failing to load it, or to find the function in it, gives
    // nullopt.
    const HMODULE ntdll = platform::LoadSystemLibrary(L"ntdll.dll");
    if (ntdll == nullptr) {
        return std::nullopt;
    }
    const FARPROC proc = GetProcAddress(ntdll, "NtQuerySystemInformation");
    if (proc == nullptr) {
        return std::nullopt;
    }
    // Cast through void* to get from FARPROC to the function pointer type.
    const auto query = reinterpret_cast<NtQuerySystemInformationFn>(reinterpret_cast<void*>(proc));
    // The information starts with the boot time; the rest is not read.
    alignas(8) std::uint8_t buffer[kTimeOfDaySize] = {};
    // Any nonzero status counts as failure; the returned length is not asked for.
    if (query(kSystemTimeOfDayInformation, buffer, kTimeOfDaySize, nullptr) != 0) {
        return std::nullopt;
    }
    // The first 8 bytes, low byte first, are the boot time.
    return FileTimeFromBytes(buffer);
}

std::string UtcFileTimeText(const FILETIME& utc) {
    // Joins the two 32-bit halves into one 64-bit count.
    const FileTime time = (static_cast<FileTime>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    return UtcFileTimeText(time, Win32TimeZone(), Win32TimeText());
}

std::string LastShutdownText() {
    const platform::RegistryKey key(HKEY_LOCAL_MACHINE, kShutdownKey);
    // An unopened key is passed as null, so the shutdown text is empty rather than an error.
    return LastShutdownText(key.IsOpen() ? &key : nullptr, Win32TimeZone(), Win32TimeText());
}

std::string SystemStartText() {
    return SystemStartText(BootFileTime(), Win32TimeZone(), Win32TimeText());
}

std::string StatisticsMessage() {
    const std::string start = SystemStartText();  // first, as the message reads
    const std::string shutdown = LastShutdownText();
    return StatisticsText(start, shutdown);
}

}  // namespace orv
