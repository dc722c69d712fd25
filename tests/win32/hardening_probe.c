/* The hardening check's own subject: one small program built twice, once as
   the shipped programs are built (stack protector, _FORTIFY_SOURCE, ASLR,
   DEP, high-entropy ASLR) and once with every one of these switched off, and
   both stripped as the shipped programs are. tools/check-hardening.py must
   pass the first and name each thing missing from the second
   (check_hardening_test.py). It appends its command line to a text in a
   local array: the array gets a stack canary, the copy a fortified check
   (the guard before it is the program's own, which the compiler cannot use
   to drop the check). */
#include <string.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show) {
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show;
    char text[96] = "hardening_probe: ";
    const char* line = GetCommandLineA();
    if (strlen(line) >= sizeof text - strlen(text)) {
        return 2;
    }
    strcat(text, line);
    return MessageBoxA(NULL, text, "hardening_probe", MB_OK) == IDOK ? 0 : 1;
}
