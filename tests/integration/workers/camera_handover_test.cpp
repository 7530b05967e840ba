// The hand-over of the virtual camera between the studio's keep-alive graph and the encoder
// (its stand-in, FlashMediaLiveEncoder.exe), all real processes. Who writes the preview
// block tells which graph runs: the tests give the keep-alive graph and the encoder
// different picture sizes where they need to tell the two apart.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "child_process.h"
#include "command_channel.h"
#include "emulation.h"
#include "named_objects.h"
#include "profile_io.h"
#include "profile_paths.h"
#include "studio_run.h"
#include "zelt.h"

using namespace vexlo;
using namespace vexlo::test;

namespace {

constexpr wchar_t kHaveCheckFme[] = L"Have Check FME";

std::wstring Bin() { return ProgramDirectory(); }

class PreviewWatch {
 public:
  PreviewWatch() : preview_(SharedMapping::OpenElseCreate(names::kPreviewMemory, kPreviewMemorySize)) {}
  // Clears the header's width and waits until a filter writes a frame; the width it wrote,
  // or 0 when none came within timeoutMs.
  LONG NextFrameWidth(DWORD timeoutMs = 15000) {
    volatile LONG* width = &Header()->biWidth;
    *width = 0;
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
      if (*width != 0) return *width;
      Sleep(20);
    }
    return 0;
  }
  // Frames until one has WIDTH (the graph that wrote the others may take a moment to go).
  bool WaitForFrameWidth(LONG width, DWORD timeoutMs = 20000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < end) {
      if (NextFrameWidth() == width) return true;
    }
    return false;
  }
  BITMAPINFOHEADER* Header() const { return preview_.As<BITMAPINFOHEADER>(); }
  // Samples COUNT frames; true when every one had WIDTH.
  bool AllFramesHaveWidth(LONG width, int count) {
    for (int i = 0; i < count; ++i)
      if (NextFrameWidth() != width) return false;
    return true;
  }

 private:
  SharedMapping preview_;
};

// Text pixels of the scene's colour (yellow at opacity 0xD7 over black) in a saved frame,
// inside and outside a rectangle, from a 640 x 360, 24-bit, bottom-up BMP.
struct YellowCount {
  bool readable = false;
  int inside = 0;
  int outside = 0;
};

YellowCount CountYellow(const std::string& bmp, const RECT& box) {
  YellowCount count;
  if (bmp.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return count;
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bmp.data(), sizeof file);
  std::memcpy(&info, bmp.data() + sizeof file, sizeof info);
  const LONG width = info.biWidth, height = info.biHeight;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  if (info.biBitCount != 24 || width != 640 || height != 360 ||
      file.bfOffBits + stride * height > bmp.size()) {
    return count;
  }
  count.readable = true;
  for (LONG y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(bmp.data()) + file.bfOffBits +
                      stride * static_cast<size_t>(height - 1 - y);
    for (LONG x = 0; x < width; ++x) {
      const uint8_t b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
      if (r < 150 || g < 150 || b > 80) continue;
      const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      ++(in ? count.inside : count.outside);
    }
  }
  return count;
}

bool WaitForFlag(volatile int32_t* flag, int32_t value, DWORD timeoutMs = 20000) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
    if (*flag == value) return true;
    Sleep(20);
  }
  return false;
}

TextLayerInfo TextLayer(int32_t id, const wchar_t* text) {
  TextLayerInfo info{};
  info.Id = id;
  wcsncpy(info.Text, text, 63);
  info.Length = static_cast<int32_t>(wcslen(text));
  wcsncpy(info.FaceName, L"Liberation Sans", 19);
  info.Color = RGB(255, 255, 0);
  info.FontSize = 40;
  info.Placement = LayerRect{0.1f, 0.1f, 0.5f, 0.2f};
  return info;
}

class Handover : public ::testing::Test {
 protected:
  void SetUp() override {
    const DWORD one = 1;
    ASSERT_TRUE(WriteRegistryValue(kSettingsMachineKey, kHaveCheckFme, REG_DWORD, &one, sizeof one));
    profilePath_ = Bin() + L"\\" + UniqueName(L"handover") + L".pro";
    SceneList layers(2);
    layers[0].Id = 1; layers[0].Kind = 2; layers[0].Visible = 1; layers[0].Text = TextLayer(1, L"top");
    layers[1].Id = 0; layers[1].Kind = 2; layers[1].Visible = 1; layers[1].Text = TextLayer(0, L"bottom");
    ASSERT_TRUE(WriteProfileFile(profilePath_, layers, L"", CameraLayerInfo{}));
    ASSERT_TRUE(WriteRegistryValue(kSettingsMachineKey, kCurrentProfileValue, REG_SZ, profilePath_.c_str(),
                                   static_cast<DWORD>((profilePath_.size() + 1) * sizeof(wchar_t))));
    DeleteFileW(TempProfile().c_str());
    sg_Shared.FilterHeldElsewhere = 0;
    sg_Shared.OutputWidth = sg_Shared.OutputHeight = sg_Shared.OutputImageSize = 0;
  }
  void TearDown() override {
    DeleteFileW(profilePath_.c_str());
    DeleteFileW(TempProfile().c_str());
  }
  static std::wstring TempProfile() { return TemporaryProfilePath(Bin()); }
  std::wstring Encoder(const std::wstring& size, int seconds, int saveFrame = 20) {
    return L"--size " + size + L" --seconds " + std::to_wstring(seconds) + L" --out \"" + outFolder_ +
           L"\" --save-frame " + std::to_wstring(saveFrame);
  }

  SavedRegistryValue checkValue_{kSettingsMachineKey, kHaveCheckFme};
  SavedRegistryValue currentProfile_{kSettingsMachineKey, kCurrentProfileValue};
  std::wstring profilePath_;
  std::wstring outFolder_ = [] {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder(temp);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();  // no \" in the command line
    return folder;
  }();
  PreviewWatch preview_;
};

TEST_F(Handover, KeepAliveGivesWayToTheEncoderAndComesBackAfterItsExitAndItsDeath) {
  Process studio(Bin() + L"\\" + std::wstring(kStudioProgram));
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  // No format set yet: the keep-alive graph runs at 1920 x 1080.
  EXPECT_EQ(preview_.NextFrameWidth(), 1920);
  EXPECT_EQ(preview_.Header()->biHeight, 1080);
  EXPECT_EQ(preview_.Header()->biSizeImage, 6220800u);

  {
    Process encoder(Bin() + L"\\FlashMediaLiveEncoder.exe", Encoder(L"640x360", 8));
    ASSERT_TRUE(encoder.Started());
    ASSERT_TRUE(WaitForFlag(&sg_Shared.FilterHeldElsewhere, 1));
    ASSERT_TRUE(preview_.WaitForFrameWidth(640));
    // Only the encoder's filter writes the preview now: no 1920-wide frame among these.
    EXPECT_TRUE(preview_.AllFramesHaveWidth(640, 20));
    EXPECT_EQ(encoder.Wait(60000), 0u);
  }
  // The encoder unloaded the filter: the keep-alive graph is back, in the encoder's format.
  EXPECT_TRUE(WaitForFlag(&sg_Shared.FilterHeldElsewhere, 0));
  EXPECT_EQ(preview_.NextFrameWidth(), 640);
  EXPECT_EQ(preview_.Header()->biHeight, 360);

  {
    Process encoder(Bin() + L"\\FlashMediaLiveEncoder.exe", Encoder(L"480x270", 60));
    ASSERT_TRUE(encoder.Started());
    ASSERT_TRUE(WaitForFlag(&sg_Shared.FilterHeldElsewhere, 1));
    ASSERT_TRUE(preview_.WaitForFrameWidth(480));
    encoder.Kill();  // dies without unloading the filter
  }
  EXPECT_TRUE(WaitForFlag(&sg_Shared.FilterHeldElsewhere, 0));
  EXPECT_EQ(preview_.NextFrameWidth(), 480);
  EXPECT_EQ(preview_.Header()->biHeight, 270);
  EXPECT_EQ(CloseStudio(studio, window), 0u);
}

TEST_F(Handover, TheEncoderLoadWorkerWritesTheTemporaryProfileAndSendsLoadProfile) {
  Process studio(Bin() + L"\\" + std::wstring(kStudioProgram));
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(sg_Shared.FilterHeldByStudio, 1);
  CommandReceiver receiver;
  ASSERT_TRUE(receiver.IsRegistered());
  // What the encoder's filter does at its first pin while the studio holds the filter.
  UniqueHandle streamMonitor(CreateOrOpenEvent(names::kStreamMonitorEvent));
  SetEvent(streamMonitor.Get());
  std::wstring loadedPath;
  const auto handler = [&](const ModifyLayerInfo& command) -> std::optional<int32_t> {
    if (command.Command == LayerCommand::LoadProfile)
      loadedPath = reinterpret_cast<const LoadProfileArgs*>(command.Record)->Path;
    return std::nullopt;
  };
  for (int i = 0; i < 10 && loadedPath.empty(); ++i) receiver.WaitAndHandle(1000, handler);
  EXPECT_EQ(loadedPath, TempProfile());
  const std::string written = ReadFileBytes(TempProfile());
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, ReadFileBytes(profilePath_));
  EXPECT_EQ(CloseStudio(studio, window), 0u);
}

TEST_F(Handover, TheEncoderItselfGetsTheTemporaryProfile) {
  // Needs the virtual camera's start-up inside the encoder to ask for the scene.
  Process studio(Bin() + L"\\" + std::wstring(kStudioProgram));
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  const std::wstring picture = outFolder_ + L"\\frame_60.bmp";
  DeleteFileW(picture.c_str());
  // Frame 60 comes after 2.4 s of a 25 fps stream; under emulation the camera delivers
  // fewer frames a second, so the encoder runs longer there.
  const bool emulated = vexlo::test::RunsEmulated();
  Process encoder(Bin() + L"\\FlashMediaLiveEncoder.exe", Encoder(L"640x360", emulated ? 20 : 4, 60));
  ASSERT_TRUE(encoder.Started());
  EXPECT_EQ(encoder.Wait(emulated ? 180000 : 60000), 0u);
  EXPECT_EQ(ReadFileBytes(TempProfile()), ReadFileBytes(profilePath_));
  EXPECT_EQ(CloseStudio(studio, window), 0u);

  // The encoder's picture shows the studio's scene: the yellow texts inside their placement
  // (0.1, 0.1, 0.5, 0.2 of 640 x 360), nothing yellow elsewhere.
  const YellowCount count = CountYellow(ReadFileBytes(picture), RECT{64, 36, 384, 108});
  DeleteFileW(picture.c_str());
  ASSERT_TRUE(count.readable) << "no 640 x 360 24-bit picture saved";
  EXPECT_GT(count.inside, 100);
  EXPECT_EQ(count.outside, 0);
}

TEST_F(Handover, AStudioStartedWhileTheEncoderStreamsBuildsNoGraphAndSendsTheCurrentProfile) {
  Process encoder(Bin() + L"\\FlashMediaLiveEncoder.exe", Encoder(L"640x360", 60));
  ASSERT_TRUE(encoder.Started());
  ASSERT_TRUE(WaitForFlag(&sg_Shared.FilterHeldElsewhere, 1));
  ASSERT_EQ(preview_.NextFrameWidth(), 640);
  // A keep-alive graph built by mistake would now run at 1920 x 1080.
  sg_Shared.OutputWidth = sg_Shared.OutputHeight = sg_Shared.OutputImageSize = 0;
  CommandReceiver receiver;
  ASSERT_TRUE(receiver.IsRegistered());

  Process studio(Bin() + L"\\" + std::wstring(kStudioProgram));
  std::wstring loadedPath;
  const auto handler = [&](const ModifyLayerInfo& command) -> std::optional<int32_t> {
    if (command.Command == LayerCommand::LoadProfile)
      loadedPath = reinterpret_cast<const LoadProfileArgs*>(command.Record)->Path;
    return std::nullopt;
  };
  for (int i = 0; i < 60 && loadedPath.empty(); ++i) receiver.WaitAndHandle(1000, handler);
  EXPECT_EQ(loadedPath, profilePath_);
  HWND window = WaitForMainWindow(studio.Id());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(preview_.AllFramesHaveWidth(640, 20));
  EXPECT_EQ(CloseStudio(studio, window), 0u);
}

}  // namespace
