#include "tests/win/shots/shot_request.h"

#include <cstdio>

namespace qz::win32::test {

void PumpFor(DWORD ms) {
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(10);
  } while (::GetTickCount() - start < ms);
}

namespace {

bool Exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool Capture(HWND w, const std::string& dir, const std::string& name) {
  ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::RedrawWindow(w, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpFor(300);
  RECT r = {};
  ::GetWindowRect(w, &r);
  const std::string rect = dir + "/" + name + ".rect";
  const std::string png = dir + "/" + name + ".png";
  ::DeleteFileA(png.c_str());
  FILE* f = std::fopen((rect + ".tmp").c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%ld %ld %ld %ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
  std::fclose(f);
  if (!::MoveFileExA((rect + ".tmp").c_str(), rect.c_str(), MOVEFILE_REPLACE_EXISTING))
    return false;
  const DWORD start = ::GetTickCount();
  while (!Exists(png)) {
    if (::GetTickCount() - start > 30000) {
      std::fprintf(stderr, "no screenshot %s\n", png.c_str());
      return false;
    }
    PumpFor(20);
  }
  return true;
}

}  // namespace qz::win32::test
