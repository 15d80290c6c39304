// Orvalin.exe: the sample host program. It reads no command line.
#include <windows.h>

#include "sample/host/main_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) { return qz::orvalin::RunOrvalin(show); }
