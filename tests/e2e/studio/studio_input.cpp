#include "studio_input.h"

#include "real_pointer.h"

#include <cstdlib>

namespace vexlo::test {

namespace {
POINT g_pointer{-1, -1};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == found->first && IsWindowVisible(window)) found->second->push_back(window);
  return TRUE;
}

}  // namespace

void MovePointer(int x, int y) {
  POINT from = g_pointer;
  if (from.x < 0) GetCursorPos(&from);
  // A few steps, so the window under the pointer sees it arrive as a mouse would.
  pointer::MoveAlong(from, POINT{x, y}, 4);
  g_pointer = {x, y};
}

void FlickPointer(int x, int y) {
  pointer::MoveTo(POINT{x, y});
  g_pointer = {x, y};
}

void PressLeft() {
  pointer::Press();
  Sleep(30);
}

void ReleaseLeft() {
  pointer::Release();
  Sleep(30);
}

void ClickAt(int x, int y) {
  MovePointer(x, y);
  PressLeft();
  ReleaseLeft();
}

void DoubleClickAt(int x, int y) {
  MovePointer(x, y);
  pointer::DoubleClick();
  Sleep(30);
}

void TypeKey(WORD virtualKey) {
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = virtualKey;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
  Sleep(30);
}

POINT ClientToScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

void ClickClient(HWND window, int x, int y) {
  const POINT point = ClientToScreenPoint(window, x, y);
  ClickAt(point.x, point.y);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
}

std::vector<HWND> VisibleTopLevelWindows(DWORD pid) {
  std::vector<HWND> windows;
  std::pair<DWORD, std::vector<HWND>*> context{pid, &windows};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&context));
  return windows;
}

SIZE WindowSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

HWND FindWindowOfSize(DWORD pid, int width, int height, HWND except) {
  for (HWND window : VisibleTopLevelWindows(pid)) {
    const SIZE size = WindowSize(window);
    if (window != except && size.cx == width && size.cy == height) return window;
  }
  return nullptr;
}

HWND WaitForWindowOfSize(DWORD pid, int width, int height, HWND except, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindWindowOfSize(pid, width, height, except)) != nullptr; }, timeoutMs);
  return found;
}

std::vector<uint32_t> ScreenPixels(const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section != nullptr) {
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteObject(section);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace vexlo::test
