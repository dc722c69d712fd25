// Random bytes from the system's generator (RtlGenRandom), taken from the
// system folder at run time rather than imported.
//
// advapi32 exports RtlGenRandom as SystemFunction036, but since Windows 7
// only as a forwarder to cryptbase.dll, which is no KnownDLL. A static
// import of it makes the loader load cryptbase.dll while it binds the
// program's imports, before the program's first line runs and searching the
// program's own folder first: a cryptbase.dll put beside the program would
// run at every start. So nothing here is imported; the function comes from
// cryptbase.dll of the system folder (LoadSystemLibrary), or, where the
// system folder has no such file (older systems, Wine), from advapi32.dll,
// which then holds the function itself.
//
// Safe before any other code of the program runs (the stack guard is set
// with it from the first constructor, before the DLL search is restricted):
// it needs no constructor of its own and loads from the system folder only,
// whatever the search.
#pragma once

#include <string>

namespace orv::platform {

// Fills the buffer; false when the generator cannot be had or fails.
bool RandomBytes(void* buffer, unsigned long size);

// 16 hex digits from the generator, for names no other program can take
// ahead; where the generator fails (never seen), from the performance
// counter, so that a name still differs from every earlier one.
std::wstring RandomHex();

}  // namespace orv::platform
