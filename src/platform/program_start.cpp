/*
 * Starts programs with CreateProcessW from an exact path, never by searching. StartSystemProgram
 * joins SystemFolder's result, which ends in a backslash, to a file name. StartProgram quotes the
 * program and its argument with QuoteArgument, starts the process in ProgramFolder and closes both
 * returned handles at once. It reports failure as a system error code in ProgramStart.
 */
#include "platform/program_start.h"

#include <windows.h>

#include <vector>

#include "platform/files.h"

namespace orv::platform {

std::wstring SystemFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // GetSystemDirectoryW returns the length without the zero when the text fits, and the size
        // it needs, zero included, when it does not; so only a result below the buffer size is the
        // folder itself.
        if (length < buffer.size()) {
            std::wstring folder(buffer.data(), length);
            if (folder.back() != L'\\') {
                folder += L'\\';
            }
            return folder;
        }
        buffer.resize(length + 1);  // the length asked for, with its zero
    }
}

ProgramStart StartProgram(const std::wstring& program, const std::wstring& argument, int show_command) {
    std::wstring command_line = QuoteArgument(program);
    if (!argument.empty()) {
        command_line += L' ';
        command_line += QuoteArgument(argument);
    }
    const std::wstring folder = ProgramFolder();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show_command);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        const DWORD error = GetLastError();
        // A failure whose last error reads zero still reports a nonzero code, so error 0 always
        // means success.
        return {0, error != 0 ? error : ERROR_GEN_FAILURE};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {process.dwProcessId, 0};
}

ProgramStart StartSystemProgram(const std::wstring& file_name, const std::wstring& argument, int show_command) {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) {
        return {0, ERROR_PATH_NOT_FOUND};
    }
    return StartProgram(folder + file_name, argument, show_command);
}

std::wstring QuoteArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped;
        // elsewhere they stand as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    quoted += L'"';
    return quoted;
}

}  // namespace orv::platform
