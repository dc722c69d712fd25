// The Windows sources of the local clock and the user's locale.
#pragma once

#include "dateengine/clock.h"
#include "dateengine/locale_settings.h"

namespace orv::platform {

// Reads GetLocalTime.
class Win32Clock final : public ClockSource {
public:
    ClockReading Read() const override;
};

// Queries GetLocaleInfoW for the calling thread's locale.
class Win32Locale final : public LocaleSource {
public:
    std::optional<std::string> Query(LocaleItem item, int room) const override;
};

// Installs both for the whole process; call once at start-up.
void InstallPlatformSources();

// Sets the thread locale back to the user's default and reads the date
// settings again (start-up and WM_WININICHANGE).
void RereadLocaleDateSettings();

}  // namespace orv::platform
