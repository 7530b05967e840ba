// A layer made in each layer dialog reaches a real virtual camera: vcam_host streams the
// filter at 1920 x 1080 while dialog_host runs the dialog, and the layer shows in the scene
// and in the preview block.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "dialog_driver.h"
#include "dialog_robot.h"
#include "hosted_camera.h"
#include "picture_reading.h"
#include "resource.h"
#include "settings.h"

using namespace dialogtest;
using namespace composertest;
using namespace scenepictures;

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

RECT PixelRect(const LayerRect& p) {
  const int left = ToPixels(p.Left, W), top = ToPixels(p.Top, H);
  return RECT{left, top, left + ToPixels(p.Width, W), top + ToPixels(p.Height, H)};
}

bool NotBlack(COLORREF c) { return c != RGB(0, 0, 0); }

class DialogsToFilter : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    camera_ = StartPictureHost(profile_, folder_, preview_, why);
    ASSERT_TRUE(camera_) << why;
  }
  void TearDown() override {
    if (camera_) EXPECT_EQ(camera_->Stop(), 0u);
    camera_.reset();
  }

  // Waits until the preview shows at least MINIMUM pixels inside AREA that pass PREDICATE.
  template <class Predicate>
  int CountEventually(const RECT& area, Predicate predicate, int minimum) {
    int count = 0;
    WaitUntil([&] {
      const Frame frame = reader_.Grab();
      count = frame.Empty() ? 0 : CountPixels(frame, area, predicate);
      return count >= minimum;
    });
    return count;
  }

  CurrentProfileValue profile_;
  ScratchFolder folder_;
  Preview preview_;
  PreviewReader reader_;
  std::unique_ptr<HostedCamera> camera_;
};

TEST_F(DialogsToFilter, ATextLayerFromTheTextDialogShowsInThePreview) {
  SettingGuard colour(vexlo::settings::kTextColour);
  ASSERT_TRUE(vexlo::settings::StoreTextColour(RGB(255, 255, 0)));
  const RECT area = PixelRect({50.0f / 940.0f, 50.0f / 529.0f, 0.5f, 0.1f});
  ASSERT_EQ(CountEventually(area, NotBlack, 0), 0) << "the empty scene shows something there";
  {
    const Frame frame = reader_.Grab();
    ASSERT_FALSE(frame.Empty());
    EXPECT_EQ(CountPixels(frame, area, NotBlack), 0);
  }

  HostedDialog host(L"--dialog text --fonts Tahoma");
  ASSERT_TRUE(host.Ready());
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));
  EXPECT_EQ(host.Results().at("id"), L"0");

  const vcamhost::SceneDump dump = camera_->DumpUntil([](const vcamhost::SceneDump& d) { return d.Result == 1; });
  ASSERT_EQ(dump.Result, 1);
  EXPECT_EQ(dump.Rows[0].Id, 0);
  EXPECT_EQ(dump.Rows[0].Kind, static_cast<int32_t>(LayerKind::Text));
  // Yellow glyphs, drawn at the text layers' opacity over black.
  const auto yellowish = [](COLORREF c) {
    return GetRValue(c) > 120 && GetGValue(c) > 120 && GetBValue(c) < 60;
  };
  EXPECT_GE(CountEventually(area, yellowish, 200), 200);
}

TEST_F(DialogsToFilter, AnImageLayerFromTheImageDialogShowsInThePreview) {
  const std::wstring picture = folder_.File(L"green.bmp");
  ASSERT_TRUE(WriteSolidBitmap(picture, 188, 106, RGB(0, 200, 0)));  // 0.2 x about 0.2
  const RECT area = PixelRect({0.2f, 0.2f, 0.2f, 0.2f});
  const RECT inner{area.left + 8, area.top + 8, area.right - 8, area.bottom - 8};
  const auto green = [](COLORREF c) { return c == RGB(0, 200, 0); };

  HostedDialog host(L"--dialog image");
  ASSERT_TRUE(host.Ready());
  vexlo::afxtest::DialogRobot robot(host.ProcessId(), L"Open", [&picture](HWND chooser) {
    for (int id : {1148, 1152}) {
      if (HWND box = ::GetDlgItem(chooser, id)) {
        ::SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str()));
      }
    }
    vexlo::afxtest::ClickButton(chooser, IDOK);
  });
  host.ClickControl(IDC_BROWSE);
  ASSERT_TRUE(robot.Finish()) << "no open dialog";
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(host.Control(IDC_IMG_EDIT)) != FALSE; }));
  host.ClickControl(IDOK);
  ASSERT_EQ(host.Finish(), static_cast<DWORD>(IDOK));

  const vcamhost::SceneDump dump = camera_->DumpUntil([](const vcamhost::SceneDump& d) { return d.Result == 1; });
  ASSERT_EQ(dump.Result, 1);
  EXPECT_EQ(dump.Rows[0].Kind, static_cast<int32_t>(LayerKind::Image));
  const int inside = (inner.right - inner.left) * (inner.bottom - inner.top);
  EXPECT_EQ(CountEventually(inner, green, inside), inside);
}

}  // namespace
