/* The import check's own subjects: small programs each of which imports
   one thing that the loader resolves by searching the program's folder
   first, and one that imports only KnownDLLs. tools/check-imports.py must
   fail each of the first, naming what it imports, and pass the last
   (check_imports_test.py). Built without the stack protector: libssp's
   guard set-up imports advapi32's Crypt* functions into every program.
     PROBE_CLEAN   user32's MessageBoxW only
     PROBE_RANDOM  RtlGenRandom, advapi32's forwarder to cryptbase.dll
     PROBE_CRYPT   CryptAcquireContextW, advapi32's forwarder to cryptsp.dll
     PROBE_DLL     version.dll, which is no KnownDLL */
#include <windows.h>
#if defined(PROBE_RANDOM)
#include <ntsecapi.h>
#elif defined(PROBE_CRYPT)
#include <wincrypt.h>
#elif defined(PROBE_DLL)
#include <winver.h>
#elif !defined(PROBE_CLEAN)
#error "one of PROBE_CLEAN, PROBE_RANDOM, PROBE_CRYPT, PROBE_DLL"
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show) {
    (void)instance;
    (void)previous;
    (void)show;
#if defined(PROBE_RANDOM)
    (void)command_line;
    unsigned char bytes[8];
    return RtlGenRandom(bytes, sizeof bytes) ? 0 : 1;
#elif defined(PROBE_CRYPT)
    (void)command_line;
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, NULL, NULL, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        return 1;
    }
    CryptReleaseContext(provider, 0);
    return 0;
#elif defined(PROBE_DLL)
    return GetFileVersionInfoSizeW(command_line, NULL) != 0 ? 0 : 1;
#else
    return MessageBoxW(NULL, command_line, L"imports_probe", MB_OK) == IDOK ? 0 : 1;
#endif
}
