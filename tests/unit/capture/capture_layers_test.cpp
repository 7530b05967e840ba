// Screen, game and camera layers drawn into a real DIB-section canvas in this process, with
// real windows on the screen, the capture library's real shared statistics and real file
// mappings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "game_frame_sync.h"
#include "game_pattern.h"
#include "test_canvas.h"
#include "zelt.h"

namespace capturetest {
namespace {

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

// The screen region every screen layer here copies: at (0.25, 0.25) of the screen, an
// eighth of its width and height.
constexpr LayerRect kSource = {0.25f, 0.25f, 0.125f, 0.125f};

// Window pixel (x, y) of the screen pattern: red = x, green = y, blue = 0x40.
Bgr ScreenPattern(int x, int y) { return {0x40, uint8_t(y), uint8_t(x)}; }

using Pattern = Bgr (*)(int x, int y);

// A topmost window over the source region that paints PATTERN.
class PatternWindow {
 public:
  PatternWindow(POINT at, SIZE size, Pattern pattern = ScreenPattern) : size_(size) {
    pixels_.resize(size_t(size.cx) * size.cy);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        const Bgr c = pattern(x, y);
        pixels_[size_t(y) * size.cx + x] = RGB(c.b, c.g, c.r);  // 0x00RRGGBB in a 32-bit DIB
      }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"capture_test_pattern";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP,
                              at.x, at.y, size.cx, size.cy, nullptr, nullptr, wc.hInstance, this);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    Pump(300);
  }
  ~PatternWindow() { DestroyWindow(window_); }

  static void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    do {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(10);
    } while (int(end - GetTickCount()) > 0);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    if (msg == WM_PAINT) {
      auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = self->size_.cx;
      info.bmiHeader.biHeight = -self->size_.cy;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      SetDIBitsToDevice(dc, 0, 0, self->size_.cx, self->size_.cy, 0, 0, 0, self->size_.cy,
                        self->pixels_.data(), &info, DIB_RGB_COLORS);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  SIZE size_;
  std::vector<COLORREF> pixels_;
  HWND window_ = nullptr;
};

// Sets the capture library's two statistics for the life of the object.
class GameStats {
 public:
  GameStats(int32_t arriving, int32_t showDesktop) {
    sg_ProcStats.GameFramesArriving = arriving;
    sg_ProcStats.ShowDesktop = showDesktop;
  }
  ~GameStats() {
    sg_ProcStats.GameFramesArriving = 0;
    sg_ProcStats.ShowDesktop = 0;
  }
};

ScreenLayerInfo ScreenRecord(LayerRect placement, uint8_t scaled = 0) {
  ScreenLayerInfo record{};
  record.Id = 1;
  record.Source = kSource;
  record.Placement = placement;
  record.Scaled = scaled;
  return record;
}

class ScreenLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas.Valid());
    plan = vcam::PlanScreenCopy(ScreenRecord({}), kW, kH, canvas.context.screenWidth,
                                canvas.context.screenHeight);
    window = std::make_unique<PatternWindow>(plan.source, plan.captureSize);
    // The screen itself must show the pattern, or nothing below could tell a copy apart.
    HDC screen = GetDC(nullptr);
    const COLORREF seen = GetPixel(screen, plan.source.x + 100, plan.source.y + 50);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(seen, RGB(100, 50, 0x40)) << "the pattern window is not on the screen";
  }

  // Every pixel of the placement is the pattern pixel at the same offset.
  void ExpectExactAt(const LayerRect& placement) {
    const int x0 = int(kW * double(placement.Left)), y0 = int(kH * double(placement.Top));
    const int w = int(kW * double(placement.Width)), h = int(kH * double(placement.Height));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += !(canvas.At(x0 + x, y0 + y) == ScreenPattern(x, y));
    EXPECT_EQ(wrong, 0) << "pixel-exact copy at " << x0 << "," << y0;
  }

  // The placement shows the whole source region stretched: sample points match the pattern
  // at the scaled offsets within interpolation error, and lie far from the 1:1 values.
  void ExpectStretchedAt(const LayerRect& placement) {
    const int x0 = int(kW * double(placement.Left)), y0 = int(kH * double(placement.Top));
    const int w = int(kW * double(placement.Width)), h = int(kH * double(placement.Height));
    const double fx = double(plan.captureSize.cx) / w, fy = double(plan.captureSize.cy) / h;
    for (const double ux : {0.3, 0.6, 0.95}) {
      for (const double uy : {0.3, 0.6, 0.95}) {
        const int x = int(ux * w), y = int(uy * h);
        const Bgr seen = canvas.At(x0 + x, y0 + y);
        EXPECT_NEAR(seen.r, x * fx, 3.5) << "at " << x << "," << y;
        EXPECT_NEAR(seen.g, y * fy, 3.5) << "at " << x << "," << y;
        EXPECT_EQ(seen.b, 0x40);
      }
    }
  }

  // A placement at LEFT, TOP whose block is the region's own size in pixels (240 x 135 on
  // a 1920 x 1080 screen: 0.375 x 0.28125 of the canvas).
  LayerRect FittingAt(float left, float top) const {
    return {left, top, float(plan.captureSize.cx) / kW, float(plan.captureSize.cy) / kH};
  }

  TestCanvas canvas{kW, kH};
  vcam::ScreenCopyPlan plan{};
  std::unique_ptr<PatternWindow> window;
};

TEST_F(ScreenLayerTest, ExactWhileOnlyMovedThenStretchedOnceResized) {
  const LayerRect added = FittingAt(0.5f, 0.5f);
  auto layer = vcam::MakeScreenLayer(ScreenRecord(added));
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectExactAt(added);
  EXPECT_EQ(canvas.Count(0, 0, kW, kH / 2, kBlack), kW * kH / 2);  // nothing else drawn

  const LayerRect moved = FittingAt(0.1f, 0.1f);
  layer->SetPlacement(moved);
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectExactAt(moved);
  EXPECT_EQ(canvas.Count(320, 240, 480, 360, kBlack), 160 * 120);

  const LayerRect resized = {0.1f, 0.1f, 0.375f, 0.3f};
  layer->SetPlacement(resized);
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectStretchedAt(resized);

  const LayerRect movedAgain = {0.5f, 0.4f, 0.375f, 0.3f};
  layer->SetPlacement(movedAgain);
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectStretchedAt(movedAgain);
}

TEST_F(ScreenLayerTest, ScaledRecordIsStretchedFromTheStart) {
  const LayerRect placement = {0.5f, 0.5f, 0.25f, 0.25f};
  auto layer = vcam::MakeScreenLayer(ScreenRecord(placement, 1));
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectStretchedAt(placement);
}

TEST_F(ScreenLayerTest, SelectionFrameOnlyWhenSelectedAndShown) {
  const LayerRect placement = FittingAt(0.5f, 0.5f);
  auto layer = vcam::MakeScreenLayer(ScreenRecord(placement));
  struct Case {
    bool selected, shown, frame;
  };
  for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    canvas.context.selectionShown = c.shown;
    canvas.Fill(kBlack);
    layer->Draw(canvas.context, c.selected);
    // The left edge of the frame at x = 320, halfway down the placement.
    EXPECT_EQ(canvas.At(320, 300) == kSelectionRed, c.frame);
    EXPECT_EQ(canvas.At(400, 300) == ScreenPattern(80, 60), true);
  }
}

// A region the studio adds on a 1920 x 1080 screen: 960 x 540 at a quarter of the screen,
// placed at half the picture's width and height.
constexpr SIZE kRegionSize = {960, 540};

// A gradient across the whole region, so any pixel tells where in the region it came from:
// red grows from 0 at the left edge to 255 at the right one, green from top to bottom.
Bgr RegionGradient(int x, int y) {
  return {0x40, uint8_t(y * 255 / (kRegionSize.cy - 1)), uint8_t(x * 255 / (kRegionSize.cx - 1))};
}

// At 1080p the placement's block is the region's own size: copied pixel for pixel. At 720p
// it is 640 x 360: the whole region stretched into it, not its top-left 640 x 360.
TEST(ScreenLayerAtOutputSizes, WholeRegionExactAt1080pAndStretchedAt720p) {
  const int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GE(sw, 2 * kRegionSize.cx);
  ASSERT_GE(sh, 2 * kRegionSize.cy);
  ScreenLayerInfo record{};
  record.Source = {float(kRegionSize.cx / 2) / sw, float(kRegionSize.cy / 2) / sh,
                   float(kRegionSize.cx) / sw, float(kRegionSize.cy) / sh};
  record.Placement = {0.f, 0.f, 0.5f, 0.5f};
  const POINT at = {kRegionSize.cx / 2, kRegionSize.cy / 2};
  PatternWindow window(at, kRegionSize, RegionGradient);
  {
    HDC screen = GetDC(nullptr);
    const COLORREF seen = GetPixel(screen, at.x + kRegionSize.cx - 1, at.y + kRegionSize.cy - 1);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(seen, RGB(255, 255, 0x40)) << "the gradient window is not on the screen";
  }

  if (sw == 1920 && sh == 1080) {
    SCOPED_TRACE("1080p");
    TestCanvas canvas(1920, 1080);
    ASSERT_TRUE(canvas.Valid());
    canvas.Fill(kBlack);
    vcam::MakeScreenLayer(record)->Draw(canvas.context, false);
    int wrong = 0;
    for (int y = 0; y < kRegionSize.cy; ++y)
      for (int x = 0; x < kRegionSize.cx; ++x) wrong += !(canvas.At(x, y) == RegionGradient(x, y));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(canvas.Count(kRegionSize.cx, 0, 1920, 1080, kBlack), (1920 - 960) * 1080);
  }
  {
    SCOPED_TRACE("720p");
    TestCanvas canvas(1280, 720);
    ASSERT_TRUE(canvas.Valid());
    canvas.Fill(kBlack);
    vcam::MakeScreenLayer(record)->Draw(canvas.context, false);
    const double fx = double(kRegionSize.cx) / 640, fy = double(kRegionSize.cy) / 360;
    for (const int x : {0, 100, 320, 500, 639}) {
      for (const int y : {0, 90, 180, 300, 359}) {
        const Bgr expected = RegionGradient(std::min(int(x * fx), int(kRegionSize.cx) - 1),
                                            std::min(int(y * fy), int(kRegionSize.cy) - 1));
        const Bgr seen = canvas.At(x, y);
        EXPECT_NEAR(seen.r, expected.r, 3) << "at " << x << "," << y;
        EXPECT_NEAR(seen.g, expected.g, 3) << "at " << x << "," << y;
        EXPECT_EQ(seen.b, 0x40) << "at " << x << "," << y;
      }
    }
    // The bottom-right corner of the placement shows the region's bottom-right corner.
    EXPECT_GE(canvas.At(639, 359).r, 250);
    EXPECT_GE(canvas.At(639, 359).g, 250);
    EXPECT_EQ(canvas.Count(640, 0, 1280, 720, kBlack), 640 * 720);
    EXPECT_EQ(canvas.Count(0, 360, 640, 720, kBlack), 640 * 360);
  }
}

// A game frame in real shared pixels (a mapping of this test's own name), described by a
// frame record the way the composer holds one.
struct GameFrame {
  explicit GameFrame(int32_t width, int32_t height) {
    const std::wstring name = vexlo::test::UniqueName(L"capture_game_pixels");
    ok = frame.CreateSharedPixel(&pixels, width, height, name.c_str(), 60, 4, 4) &&
         gamefeed::FillPicture(gamefeed::Picture{}, pixels, frame.Form.Width,
                               frame.Form.Height, frame.Form.Pitch, frame.Form.BytesPerPixel);
    if (ok) Publish(frame.Form.BytesPerPixel);
  }
  // Publishes the pixels as a new frame the way the hook does, with this pixel size.
  void Publish(int32_t bytesPerPixel) {
    auto* header = reinterpret_cast<GamePixelHeader*>(pixels - sizeof(GamePixelHeader));
    uint32_t ticket = 0;
    ASSERT_TRUE(zelt::BeginFrameWrite(*header, 1, GetTickCount(), &ticket));
    zelt::EndFrameWrite(*header, ticket,
                        zelt::FrameForm{frame.Form.Width, frame.Form.Height, frame.Form.Pitch,
                                        bytesPerPixel},
                        true, GetTickCount());
  }
  CVideoFrame frame;
  uint8_t* pixels = nullptr;
  bool ok = false;
};

TEST_F(ScreenLayerTest, GamePictureCoversTheWholeCanvasWhileFramesArrive) {
  GameFrame game(64, 32);
  ASSERT_TRUE(game.ok);
  canvas.context.gameFrame = &game.frame;
  canvas.context.gamePixels = game.pixels;
  canvas.context.selectionShown = true;
  const LayerRect placement = FittingAt(0.5f, 0.5f);
  auto layer = vcam::MakeScreenLayer(ScreenRecord(placement));

  {
    GameStats stats(1, 0);
    canvas.Fill(kWhite);
    layer->Draw(canvas.context, true);
    // Quadrants of the feeder's pattern over the whole canvas, no frame, no white left.
    EXPECT_EQ(canvas.Count(0, 0, kW, kH, kWhite), 0);
    EXPECT_EQ(canvas.At(10, 10), (Bgr{0, 0, 255}));
    EXPECT_EQ(canvas.At(kW - 10, 10), (Bgr{0, 255, 0}));
    EXPECT_EQ(canvas.At(10, kH - 10), (Bgr{255, 0, 0}));
    EXPECT_EQ(canvas.At(kW - 10, kH - 10), (Bgr{0, 255, 255}));
    // Away from the quadrant edges, where 2 x 2 averaging blends, the colour is exact.
    EXPECT_EQ(canvas.Count(0, 0, 300, 220, (Bgr{0, 0, 255})), 300 * 220);
    EXPECT_EQ(canvas.At(320, 300), (Bgr{0, 255, 255}));  // where a frame would be

    // A frame whose pixel size the conversion does not take draws nothing at all.
    game.Publish(6);
    canvas.Fill(kWhite);
    layer->Draw(canvas.context, true);
    EXPECT_EQ(canvas.Count(0, 0, kW, kH, kWhite), kW * kH);
    game.Publish(4);
  }
  for (const int32_t showDesktop : {1}) {
    GameStats stats(1, showDesktop);  // the desktop is asked for: the region again
    canvas.Fill(kWhite);
    layer->Draw(canvas.context, false);
    ExpectExactAt(placement);
    EXPECT_EQ(canvas.At(10, 10), kWhite);
  }
}

// --- Camera layer -------------------------------------------------------------------------

constexpr int32_t kCamW = 64;
constexpr int32_t kCamH = 48;

// The camera frame: the feeder's quadrant pattern as a bottom-up 24-bit DIB.
void WriteCameraFrame(uint8_t* pixels) {
  const size_t row = vcam::DibRowBytes(kCamW);
  for (int y = 0; y < kCamH; ++y) {
    uint8_t* p = pixels + row * (kCamH - 1 - y);
    for (int x = 0; x < kCamW; ++x) {
      const gamefeed::Rgb c = gamefeed::PictureColour(gamefeed::Picture{}, x, y, kCamW, kCamH);
      p[x * 3] = c.b, p[x * 3 + 1] = c.g, p[x * 3 + 2] = c.r;
    }
  }
}

BITMAPINFOHEADER CameraHeader(LONG width, LONG height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = DWORD(vcam::DibRowBytes(width) * height);
  return h;
}

// The quadrant colours show at the centres of the four quarters of the placement.
void ExpectCameraAt(const TestCanvas& canvas, const LayerRect& p) {
  const int x0 = int(p.Left * kW), y0 = int(p.Top * kH);
  const int w = int(p.Width * kW), h = int(p.Height * kH);
  EXPECT_EQ(canvas.At(x0 + w / 4, y0 + h / 4), (Bgr{0, 0, 255}));
  EXPECT_EQ(canvas.At(x0 + 3 * w / 4, y0 + h / 4), (Bgr{0, 255, 0}));
  EXPECT_EQ(canvas.At(x0 + w / 4, y0 + 3 * h / 4), (Bgr{255, 0, 0}));
  EXPECT_EQ(canvas.At(x0 + 3 * w / 4, y0 + 3 * h / 4), (Bgr{0, 255, 255}));
  EXPECT_EQ(canvas.At(x0 - 3, y0 + h / 2), kBlack);
  EXPECT_EQ(canvas.At(x0 + w + 2, y0 + h / 2), kBlack);
}

// One sequence, since the camera view, once open, stays open for the life of the process.
TEST(CameraLayer, DrawsThePublishedFrameAtTheBlocksPlacement) {
  TestCanvas canvas(kW, kH);
  ASSERT_TRUE(canvas.Valid());
  const std::wstring name = vexlo::test::UniqueName(L"capture_camera_frame");
  CameraLayerInfo block{};
  block.Active = 0;
  block.Header = CameraHeader(kCamW, kCamH);
  wcsncpy(block.MappingName, name.c_str(), 255);
  block.Placement = {0.25f, 0.25f, 0.5f, 0.5f};
  canvas.context.camera = &block;
  canvas.context.selectionShown = true;
  // The camera's selection frame lies on 1920 x 1080: place the layer so that its frame's
  // left edge (trunc(0.1 x 1920) = 192) falls inside this canvas, at rows 108 to 324.
  auto layer = vcam::MakeCameraLayer();

  SCOPED_TRACE("inactive");
  block.Placement = {0.1f, 0.1f, 0.2f, 0.2f};
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, true);
  EXPECT_EQ(canvas.Count(0, 0, kW, kH, kBlack), kW * kH);

  SCOPED_TRACE("active, selected, mapping missing");
  block.Active = 1;
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, true);
  EXPECT_EQ(canvas.At(192, 200), kSelectionRed);
  EXPECT_EQ(canvas.Count(70, 52, 185, 140, kBlack), 115 * 88);  // no picture

  SCOPED_TRACE("mapping created after the layer was added");
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      DWORD(vcam::DibRowBytes(kCamW) * kCamH), name.c_str());
  ASSERT_NE(mapping, nullptr);
  auto* pixels = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(pixels, nullptr);
  WriteCameraFrame(pixels);
  block.Placement = {0.25f, 0.25f, 0.5f, 0.5f};
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectCameraAt(canvas, block.Placement);

  SCOPED_TRACE("only the block's placement changes");
  block.Placement = {0.5f, 0.125f, 0.375f, 0.5f};
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectCameraAt(canvas, block.Placement);
  EXPECT_EQ(canvas.At(200, 300), kBlack);

  SCOPED_TRACE("a header describing more than the mapping holds");
  for (const BITMAPINFOHEADER& header : {CameraHeader(1280, 720), CameraHeader(kCamW, 4096)}) {
    block.Header = header;
    canvas.Fill(kBlack);
    layer->Draw(canvas.context, false);
    EXPECT_EQ(canvas.Count(0, 0, kW, kH, kBlack), kW * kH);
  }

  SCOPED_TRACE("placements that fail their checks: no picture, no selection frame");
  block.Header = CameraHeader(kCamW, kCamH);
  const LayerRect good = block.Placement;
  const float inf = std::numeric_limits<float>::infinity();
  for (const LayerRect& hostile : {LayerRect{std::nanf(""), 0.25f, 0.5f, 0.5f},
                                   LayerRect{0.25f, 0.25f, inf, 0.5f},
                                   LayerRect{0.f, 0.f, 18.f, 0.01f},
                                   LayerRect{0.25f, 0.25f, -0.5f, 0.5f}}) {
    block.Placement = hostile;
    canvas.Fill(kBlack);
    layer->Draw(canvas.context, true);
    EXPECT_EQ(canvas.Count(0, 0, kW, kH, kBlack), kW * kH);
  }
  block.Placement = good;

  SCOPED_TRACE("the right header again");
  block.Header = CameraHeader(kCamW, kCamH);
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, false);
  ExpectCameraAt(canvas, block.Placement);

  SCOPED_TRACE("inactive again, selected");
  block.Active = 0;
  canvas.Fill(kBlack);
  layer->Draw(canvas.context, true);
  EXPECT_EQ(canvas.Count(0, 0, kW, kH, kBlack), kW * kH);

  UnmapViewOfFile(pixels);
  CloseHandle(mapping);
}

}  // namespace
}  // namespace capturetest
