// Loading and unloading the module do nothing of the filter's own: the host
// asks for the descriptor when it wants it, and the filter keeps no state.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
