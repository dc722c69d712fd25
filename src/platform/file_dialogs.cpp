/*
 * Shows the system Open and Save As dialogs, which live in comdlg32.dll. The dialogs are looked up
 * only when one is first asked for. Each public function finds its export once and keeps the
 * pointer in a function-local static. Both then go through Choose, which builds the filter, the
 * title and the name buffer, fills an OPENFILENAMEW and returns the chosen path, or nullopt.
 */
#include "platform/file_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/system_library.h"
#include "platform/text.h"

namespace orv::platform {
namespace {

constexpr wchar_t kDialogs[] = L"comdlg32.dll";
using DialogFn = BOOL(WINAPI*)(OPENFILENAMEW*);

DialogFn Find(const char* name) {
    return FindSystemFunction<DialogFn>(kDialogs, name);
}

// A null fn, where the export was not found, gives nullopt before anything is built.
std::optional<FilePath> Choose(const FileDialogArgs& args, DialogFn fn, DWORD flags) {
    if (fn == nullptr) {
        return std::nullopt;
    }
    // The filter: descriptions and patterns, each ended by a NUL, and one
    // more NUL at the end.
    std::wstring filter;
    for (const std::string& part : args.filter) {
        filter += Widen(part);
        filter += L'\0';
    }
    filter += L'\0';
    const std::wstring title = Widen(args.title);
    // Room for a long path; the dialog says FNERR_BUFFERTOOSMALL otherwise.
    std::vector<wchar_t> name(32768, L'\0');
    // At most 32767 characters are copied, so the last slot always stays L'\0'. A 40000-character
    // initial name is cut to 32767, and the dialog still sees a terminated string.
    const std::size_t initial = std::min(args.initial_name.size(), name.size() - 1);
    std::copy_n(args.initial_name.begin(), initial, name.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = args.owner;
    ofn.lpstrFilter = filter.c_str();
    // Index 1 starts the dialog on the first description and pattern pair.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = args.default_extension.empty() ? nullptr : args.default_extension.c_str();
    // OFN_NOCHANGEDIR: the program's current folder stays its own folder.
    ofn.Flags = flags | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    // Cleared so that the last error a caller reads after nullopt comes from this call, not from
    // an earlier one.
    SetLastError(0);
    if (!fn(&ofn)) {
        return std::nullopt;
    }
    // Without OFN_ALLOWMULTISELECT the buffer holds one name, read up to its first NUL.
    return FilePath(name.data());
}

}  // namespace

std::optional<FilePath> ChooseFileToSave(const FileDialogArgs& args) {
    // The pointer is found once, on the first Save As, so the library is not loaded at start-up.
    static const DialogFn fn = Find("GetSaveFileNameW");
    return Choose(args, fn, OFN_OVERWRITEPROMPT);
}

std::optional<FilePath> ChooseFileToOpen(const FileDialogArgs& args) {
    static const DialogFn fn = Find("GetOpenFileNameW");
    return Choose(args, fn, OFN_FILEMUSTEXIST);
}

// Only looks for the library, without loading it.
bool FileDialogsLoaded() { return GetModuleHandleW(kDialogs) != nullptr; }

}  // namespace orv::platform
