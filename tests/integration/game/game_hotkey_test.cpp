// The show-desktop hot key, end to end: the studio runs on a scene of one screen layer over
// the whole picture, a test game presents, and the picture the filters compose (the studio's
// preview) shows the game; Ctrl+Shift+D pressed on the keyboard (real input, SendInput)
// gives the screen layer back to the desktop, pressed again the game shows again.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frame_pattern.h"
#include "main_window_fixture.h"
#include "profile_format.h"
#include "scene_records.h"
#include "zelt.h"

using namespace vexlo::test;
using namespace vexlo::test::mainwin;

namespace {

// Ctrl+Shift+D as a player presses it: the modifiers held down around the key.
void PressShowDesktopKeys() {
  const WORD keys[] = {VK_CONTROL, VK_SHIFT, 'D'};
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (int i = 2; i >= 0; --i) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = keys[i];
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The game's frame number in the composed picture, when it shows the game's pattern.
std::optional<uint32_t> GameFrameInPreview() {
  const PreviewPicture preview;
  if (!preview.HasFrames()) return std::nullopt;
  const BITMAPINFOHEADER& header = preview.Header();
  const int bytes = header.biBitCount / 8;
  if (bytes != 3 && bytes != 4) return std::nullopt;
  const ptrdiff_t stride = (ptrdiff_t(header.biWidth) * bytes + 3) & ~ptrdiff_t{3};
  const int height = std::abs(header.biHeight);
  const auto* pixels = reinterpret_cast<const uint8_t*>(&header + 1);
  testgames::PixelView view;
  // Bottom-up rows (a positive height) are read from the last row upwards.
  view.top = header.biHeight > 0 ? pixels + stride * (height - 1) : pixels;
  view.pitch = header.biHeight > 0 ? -stride : stride;
  view.width = header.biWidth;
  view.height = height;
  view.bytesPerPixel = bytes;
  return testgames::ReadFrameNumber(view);
}

class ShowDesktopHotKey : public MainWindow {
 protected:
  void PrepareStart() override {
    vexlo::LayerRecord screen;
    screen.Id = 0;
    screen.Kind = static_cast<int32_t>(LayerKind::Screen);
    screen.Visible = 1;
    screen.Screen.Source = {0.0f, 0.0f, 1.0f, 1.0f};
    screen.Screen.Placement = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::vector<uint8_t> bytes = vexlo::SerializeProfile({screen}, L"", CameraLayerInfo{});
    const vexlo::win::UniqueHandle file(CreateFileW(Path(L"start.pro").c_str(), GENERIC_WRITE, 0,
                                                    nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(file && file.Get() != INVALID_HANDLE_VALUE &&
                WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size());
  }
  void TearDown() override {
    sg_ProcStats.ShowDesktop = 0;
    MainWindow::TearDown();
  }
};

TEST_F(ShowDesktopHotKey, CtrlShiftDSwitchesThePictureFromTheGameToTheDesktopAndBack) {
  // The pointer, which the filter draws into the picture, away from where the pattern is read.
  MovePointer(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
  ASSERT_EQ(sg_ProcStats.ShowDesktop, 0);
  const std::wstring ready = UniqueName(L"hotkey_game_ready");
  vexlo::UniqueHandle readyEvent(vexlo::CreateOrOpenEvent(ready.c_str()));
  ChildProcess game(L"d3d11game.exe",
                    L"--position 100,100 --fps 60 --seconds 300 --ready-event " + ready);
  ASSERT_TRUE(game.Started());
  ASSERT_EQ(WaitForSingleObject(readyEvent.Get(), 30000), WAIT_OBJECT_0);

  std::optional<uint32_t> first, later;
  ASSERT_TRUE(WaitUntil([&] { return (first = GameFrameInPreview()).has_value(); }, 60000))
      << "the game never showed in the picture";
  ASSERT_TRUE(WaitUntil([&] {
    later = GameFrameInPreview();
    return later && *later != *first;
  }, 20000)) << "the game's frames do not advance in the picture";

  PressShowDesktopKeys();
  EXPECT_TRUE(WaitUntil([] { return sg_ProcStats.ShowDesktop != 0; }, 10000))
      << "the hot key did not reach the studio";
  EXPECT_TRUE(WaitUntil([] {
    const PreviewPicture preview;
    return preview.HasFrames() && !GameFrameInPreview();
  }, 20000)) << "the picture still shows the game";

  PressShowDesktopKeys();
  EXPECT_TRUE(WaitUntil([] { return sg_ProcStats.ShowDesktop == 0; }, 10000));
  EXPECT_TRUE(WaitUntil([] { return GameFrameInPreview().has_value(); }, 20000))
      << "the game did not come back";
  game.Kill();
}

}  // namespace
