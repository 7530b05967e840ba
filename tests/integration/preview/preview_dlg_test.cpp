// The preview window under Wine with a real filter: vcam_host streams the virtual camera at
// 1920 x 1080 into the preview block while a CPreviewDlg, owned by a test window as the main
// window owns it, paints it and is driven with real pointer input (SendInput). What the window
// shows is read back from the screen; what the filter did is read from its next frames and its
// scene.

#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_channel.h"
#include "gdi.h"
#include "hosted_camera.h"
#include "layer_list_messages.h"
#include "preview_dlg.h"

using namespace composertest;
using namespace vexlo::preview;
using vexlo::SendStatus;

namespace {

constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;
// Where the test window puts the preview, as the main window does: its client origin + 25, 73.
constexpr POINT kHostOrigin{0, 0};
constexpr POINT kPreviewOrigin{kHostOrigin.x + 25, kHostOrigin.y + 73};
constexpr COLORREF kRed = RGB(230, 20, 20);
constexpr COLORREF kGreen = RGB(20, 200, 40);
constexpr COLORREF kBlack = RGB(0, 0, 0);

int Distance(COLORREF a, COLORREF b) {
  const int dr = std::abs(GetRValue(a) - GetRValue(b));
  const int dg = std::abs(GetGValue(a) - GetGValue(b));
  const int db = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(dr, std::max(dg, db));
}

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// --- The test's main window --------------------------------------------------------------

class CHostWnd : public CWnd {
 public:
  CHostWnd() {
    CreateEx(0, nullptr, L"Preview host", WS_POPUP, kHostOrigin.x, kHostOrigin.y, 990, 640);
  }
  ~CHostWnd() override { DestroyWindow(); }

  struct Pick {
    int32_t id;
    int32_t kind;
  };
  std::vector<Pick> picks;

 protected:
  // A grey ground, so a screenshot shows where the preview lies in its window.
  BOOL OnEraseBkgnd(HDC dc) {
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    vexlo::win::UniqueBrush grey(CreateSolidBrush(RGB(64, 68, 76)));
    FillRect(dc, &r, grey.Get());
    return TRUE;
  }
  LRESULT OnPick(WPARAM id, LPARAM kind) {
    picks.push_back({static_cast<int32_t>(id), static_cast<int32_t>(kind)});
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_MESSAGE(UM_PREVIEW_PICK, &CHostWnd::OnPick)
END_MESSAGE_MAP()

// Dispatches this thread's messages as the framework's loop does, until DONE holds or
// TIMEOUTMS pass; DONE's last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    // A bounded number per round: timer messages come again as soon as they are taken.
    for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

// --- Real input --------------------------------------------------------------------------

bool MovePointer(POINT screen) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input.mi.dx = static_cast<LONG>(((static_cast<int64_t>(screen.x) << 16) + cx - 1) / cx);
  input.mi.dy = static_cast<LONG>(((static_cast<int64_t>(screen.y) << 16) + cy - 1) / cy);
  if (SendInput(1, &input, sizeof input) != 1) return false;
  POINT now{};
  PumpUntil([&] { return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y; }, 2000);
  return now.x == screen.x && now.y == screen.y;
}

bool Button(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  return SendInput(1, &input, sizeof input) == 1;
}

bool PressKey(WORD key) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

POINT OnScreen(int previewX, int previewY) {
  return POINT{kPreviewOrigin.x + previewX, kPreviewOrigin.y + previewY};
}

// --- Screenshots -------------------------------------------------------------------------

// The screen's pixels of one rectangle, as the X display shows them.
class Screenshot {
 public:
  explicit Screenshot(const RECT& area)
      : area_(area), width_(area.right - area.left), height_(area.bottom - area.top) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    vexlo::win::WindowDc screen(nullptr);
    vexlo::win::MemoryDc canvas;
    void* bits = canvas.CreateDib(info, screen.Get());
    if (!bits) return;
    BitBlt(canvas.Dc(), 0, 0, width_, height_, screen.Get(), area.left, area.top, SRCCOPY);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
  }
  bool Empty() const { return pixels_.empty(); }
  // Colour reference at screen point (x, y).
  COLORREF At(int x, int y) const {
    x -= area_.left;
    y -= area_.top;
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return CLR_INVALID;
    const uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
    return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  }
  // Pixels of the screen rectangle R that differ between this shot and OTHER.
  int Differences(const Screenshot& other, const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != other.At(x, y)) ++n;
    return n;
  }
  // Writes the shot as a PNG file (GDI+ must be running).
  bool SavePng(const std::wstring& path) const {
    if (pixels_.empty()) return false;
    Gdiplus::Bitmap bitmap(width_, height_, width_ * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels_.data())));
    const CLSID png{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
  }

 private:
  RECT area_;
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

RECT PreviewOnScreen() {
  return RECT{kPreviewOrigin.x, kPreviewOrigin.y, kPreviewOrigin.x + kPreviewWidth,
              kPreviewOrigin.y + kPreviewHeight};
}

// --- The fixture -------------------------------------------------------------------------

class PreviewWindow : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    host_ = StartPictureHost(profile_, folder_, block_, why);
    ASSERT_TRUE(host_) << why;
    ASSERT_TRUE(host_window_.m_hWnd);
    host_window_.ShowWindow(SW_SHOWNOACTIVATE);
    preview_ = std::make_unique<CPreviewDlg>();
    ASSERT_TRUE(preview_->Create(&host_window_));
    preview_->SetScene(&scene_);
    ::SetWindowPos(preview_->m_hWnd, nullptr, kPreviewOrigin.x, kPreviewOrigin.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(preview_->m_hWnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return preview_->Picture().Bitmap() != nullptr; }, 10000))
        << "the preview never built a picture";
  }
  void TearDown() override {
    if (preview_) preview_->SetScene(nullptr);
    preview_.reset();
    if (host_) {
      EXPECT_EQ(host_->Stop(), 0u);
    }
    host_.reset();
  }

  // A solid image layer added to the filter, the scene and the preview, as the main window
  // adds one after the image dialog.
  int32_t AddSolidImage(const wchar_t* name, COLORREF colour, LayerRect placement) {
    const std::wstring path = folder_.File(name);
    EXPECT_TRUE(WriteSolidBitmap(path, 64, 64, colour));
    ImageLayerInfo record{};
    wcsncpy(record.Path, path.c_str(), kMaxPathChars - 1);
    record.Placement = placement;
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(LayerCommand::AddImage, record, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    vexlo::LayerRecord layer;
    layer.Id = id;
    layer.Kind = static_cast<int32_t>(LayerKind::Image);
    layer.Visible = 1;
    layer.Image = record;
    scene_.insert(scene_.begin(), layer);
    preview_->AddPreviewRect(record.Placement, id, LayerKind::Image, 1);
    return id;
  }

  int32_t AddMarquee(LayerRect placement) {
    TextLayerInfo text{};
    text.Marquee = 1;
    text.Fast = 1;
    wcsncpy(text.Text, L"VEXLO PREVIEW MARQUEE", 63);
    text.Length = static_cast<int32_t>(wcslen(text.Text));
    wcsncpy(text.FaceName, L"Tahoma", 19);
    text.Color = RGB(255, 255, 255);
    text.FontSize = 90;
    text.Placement = placement;
    int32_t id = -1;
    const SendStatus status = sender_.SendAdd(LayerCommand::AddText, text, &id);
    EXPECT_EQ(status, SendStatus::Sent) << vexlo::ToString(status);
    vexlo::LayerRecord layer;
    layer.Id = id;
    layer.Kind = static_cast<int32_t>(LayerKind::Text);
    layer.Visible = 1;
    layer.Text = text;
    scene_.insert(scene_.begin(), layer);
    preview_->AddPreviewRect(text.Placement, id, LayerKind::Text, 1);
    return id;
  }

  // The filter's selected flags, front first, once they equal WANT (or the last seen).
  std::vector<int32_t> SelectedFlagsOnceThey(const std::vector<int32_t>& want) {
    return SelectedFlags(host_->DumpUntil([&](const vcamhost::SceneDump& d) {
      return d.Result >= 0 && SelectedFlags(d) == want;
    }));
  }

  const PreviewRect& Front() { return preview_->Rects().front(); }

  // A press and release at preview point (x, y) with real input.
  void ClickAt(int x, int y) {
    ASSERT_TRUE(MovePointer(OnScreen(x, y)));
    PumpFor(50);
    ASSERT_TRUE(Button(true));
    PumpFor(100);
    ASSERT_TRUE(Button(false));
    PumpFor(100);
  }

  void PointerAway() {
    MovePointer(POINT{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
    PumpFor(50);
  }

  CurrentProfileValue profile_;
  ScratchFolder folder_;
  Preview block_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
  CHostWnd host_window_;
  vexlo::SceneList scene_;
  std::unique_ptr<CPreviewDlg> preview_;
};

// The filter's picture point of preview point (x, y).
int PictureX(int x) { return x * kPictureWidth / kPreviewWidth; }
int PictureY(int y) { return y * kPictureHeight / kPreviewHeight; }

}  // namespace

TEST_F(PreviewWindow, ShowsTheFiltersPictureAndAMovingMarquee) {
  AddSolidImage(L"red.bmp", kRed, {0.05f, 0.1f, 0.3f, 0.3f});
  AddMarquee({0.0f, 0.7f, 1.0f, 0.25f});
  ASSERT_TRUE(block_.WaitFor(PictureX(188), PictureY(131), kRed)) << "the filter never drew the image";

  // The red layer appears on the screen where its placement lies in the preview.
  const RECT area = PreviewOnScreen();
  const POINT red = OnScreen(188, 131);  // the middle of (47, 52)-(329, 210)
  const POINT outside = OnScreen(600, 100);
  Screenshot first(area);
  ASSERT_TRUE(PumpUntil([&] {
    first = Screenshot(area);
    return Distance(first.At(red.x, red.y), kRed) <= 8 && first.At(outside.x, outside.y) == kBlack;
  }, 5000)) << "the screen shows " << Hex(first.At(red.x, red.y)) << " where the red layer lies and "
            << Hex(first.At(outside.x, outside.y)) << " beside it";

  // The marquee moves between two shots while the rest of the picture stays.
  const RECT band{area.left, area.top + 380, area.right - 60, area.top + 500};
  const RECT still{area.left, area.top, area.right, area.top + 300};
  PumpFor(600);
  Screenshot second(area);
  EXPECT_GT(first.Differences(second, band), 200) << "the marquee band did not change";
  EXPECT_EQ(first.Differences(second, still), 0) << "the still part of the picture changed";
  EXPECT_EQ(preview_->Picture().BuildCount(), 1u) << "frames of one size need no new bitmap";

  // Under Wine the screen's picture: docs/screenshots/preview.png comes from here.
  if (const char* path = std::getenv("VEXLO_PREVIEW_SCREENSHOT")) {
    const std::string narrow(path);
    EXPECT_TRUE(Screenshot(RECT{0, 0, 990, 640}).SavePng(std::wstring(narrow.begin(), narrow.end())));
  }
}

TEST_F(PreviewWindow, ARealDragMovesTheLayerAndItsPlacementReachesTheFilter) {
  const int32_t id = AddSolidImage(L"green.bmp", kGreen, {0.1f, 0.1f, 0.2f, 0.2f});
  const PreviewRect start = Front();
  ASSERT_EQ(start.Left, 94);
  ASSERT_EQ(start.Top, 52);
  ASSERT_EQ(start.Right, 282);
  ASSERT_EQ(start.Bottom, 157);
  ASSERT_TRUE(block_.WaitFor(PictureX(188), PictureY(104), kGreen));

  // Press in the middle of the layer and drag it 200 right and 150 down in steps.
  const int grabX = 188, grabY = 104, dx = 200, dy = 150;
  ASSERT_TRUE(MovePointer(OnScreen(grabX, grabY)));
  PumpFor(50);
  ASSERT_TRUE(Button(true));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() != nullptr; }, 2000));
  EXPECT_EQ(Front().State, RectState::Moving);
  ASSERT_EQ(host_window_.picks.size(), 1u) << "the owner heard of the pick";
  EXPECT_EQ(host_window_.picks[0].id, id);
  EXPECT_EQ(host_window_.picks[0].kind, static_cast<int32_t>(LayerKind::Image));
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(MovePointer(OnScreen(grabX + dx * step / 10, grabY + dy * step / 10)));
    const int wantLeft = start.Left + dx * step / 10;
    ASSERT_TRUE(PumpUntil([&] { return Front().Left == wantLeft; }, 2000))
        << "step " << step << ": the rectangle is at " << Front().Left << ", not " << wantLeft;
  }
  ASSERT_TRUE(Button(false));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() == nullptr; }, 2000));
  PointerAway();

  EXPECT_EQ(Front().Left, start.Left + dx);
  EXPECT_EQ(Front().Top, start.Top + dy);
  EXPECT_EQ(Front().Right, start.Right + dx);
  EXPECT_EQ(Front().Bottom, start.Bottom + dy);
  EXPECT_EQ(Front().State, RectState::Moving) << "a moved layer stays marked as selected";
  // The scene record holds the placement the rectangle gives.
  const LayerRect want = PlacementOf(Front());
  EXPECT_EQ(scene_.front().Image.Placement.Left, want.Left);
  EXPECT_EQ(scene_.front().Image.Placement.Top, want.Top);
  EXPECT_EQ(scene_.front().Image.Placement.Width, want.Width);
  // The press selected the layer in the filter, and its next frames show it at the new place.
  EXPECT_EQ(SelectedFlagsOnceThey({1}), (std::vector<int32_t>{1}));
  const int newX = vexlo::preview::TruncateToPixel(want.Left * kPictureWidth) + 100;
  const int newY = vexlo::preview::TruncateToPixel(want.Top * kPictureHeight) + 60;
  EXPECT_TRUE(block_.WaitFor(newX, newY, kGreen)) << "the filter does not draw the layer at its new place";
  EXPECT_TRUE(block_.WaitFor(PictureX(188), PictureY(104), kBlack)) << "the old place still shows it";

  // A real drag of the bottom-right corner 100 pixels further right keeps the aspect.
  const PreviewRect before = Front();
  ASSERT_TRUE(MovePointer(OnScreen(before.Right, before.Bottom)));
  PumpFor(50);
  ASSERT_TRUE(Button(true));
  ASSERT_TRUE(PumpUntil([&] { return Front().State == RectState::BottomRight; }, 2000))
      << "the corner press did not start a resize";
  for (int step = 1; step <= 5; ++step) {
    ASSERT_TRUE(MovePointer(OnScreen(before.Right + 20 * step, before.Bottom)));
    ASSERT_TRUE(PumpUntil([&] { return Front().Right == before.Right + 20 * step; }, 2000));
  }
  ASSERT_TRUE(Button(false));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() == nullptr; }, 2000));
  PointerAway();
  const int width = Front().Right - Front().Left;
  EXPECT_EQ(width, before.Right - before.Left + 100);
  EXPECT_EQ(Front().Bottom - Front().Top, vexlo::preview::TruncateToPixel(width * before.Aspect));
  EXPECT_EQ(Front().State, RectState::Idle) << "a release after a resize leaves every rectangle idle";
  const LayerRect resized = PlacementOf(Front());
  const int rightEdge = vexlo::preview::TruncateToPixel(resized.Left * kPictureWidth) +
                        vexlo::preview::TruncateToPixel(resized.Width * kPictureWidth);
  EXPECT_TRUE(block_.WaitFor(rightEdge - 10, newY, kGreen)) << "the filter did not take the new size";
}

TEST_F(PreviewWindow, PressesInEmptySpaceClearTheSelection) {
  AddSolidImage(L"red.bmp", kRed, {0.1f, 0.1f, 0.2f, 0.2f});
  const int32_t top = AddSolidImage(L"green.bmp", kGreen, {0.5f, 0.5f, 0.2f, 0.2f});
  ASSERT_EQ(SelectedFlagsOnceThey({0, 0}), (std::vector<int32_t>{0, 0}));

  // Hidden from the layer list: the rectangle keeps its place and can still be picked.
  EXPECT_TRUE(preview_->SetPreviewRectVisible(top, 0));
  EXPECT_EQ(Front().Visible, 0);
  EXPECT_FALSE(preview_->SetPreviewRectVisible(top + 7, 0));

  // Selected from the layer list: the press on empty space sends ClearSelection.
  preview_->SelectPreviewRect(LayerKind::Image, top);
  ASSERT_EQ(SelectedFlagsOnceThey({1, 0}), (std::vector<int32_t>{1, 0}));
  ClickAt(700, 60);
  EXPECT_EQ(SelectedFlagsOnceThey({0, 0}), (std::vector<int32_t>{0, 0}));

  // Picked in the preview (a press inside: Moving): the first press on empty space only
  // drops the local mark, the second one tells the filter.
  ClickAt(188, 104);
  ASSERT_EQ(SelectedFlagsOnceThey({0, 1}), (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(preview_->Rects().back().State, RectState::Moving);
  ClickAt(700, 60);
  for (const PreviewRect& r : preview_->Rects()) EXPECT_EQ(r.State, RectState::Idle);
  // The filter keeps its selection: let a few frames pass and look again.
  PumpFor(300);
  EXPECT_EQ(SelectedFlags(host_->Dump()), (std::vector<int32_t>{0, 1}));
  ClickAt(700, 60);
  EXPECT_EQ(SelectedFlagsOnceThey({0, 0}), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(host_window_.picks.size(), 1u) << "presses on empty space pick nothing";
}

TEST_F(PreviewWindow, AHostileHeaderKeepsTheLastGoodPictureAndEscapeIsSwallowed) {
  AddSolidImage(L"red.bmp", kRed, {0.05f, 0.1f, 0.3f, 0.3f});
  ASSERT_TRUE(block_.WaitFor(PictureX(188), PictureY(131), kRed));
  const POINT red = OnScreen(188, 131);
  ASSERT_TRUE(PumpUntil([&] { return Distance(Screenshot(PreviewOnScreen()).At(red.x, red.y), kRed) <= 8; }, 5000));
  // The filter stops: nothing rewrites the header any more.
  ASSERT_EQ(host_->Stop(), 0u);
  host_.reset();
  PumpFor(200);
  Gdiplus::Bitmap* good = preview_->Picture().Bitmap();
  const Screenshot before(PreviewOnScreen());
  const uint64_t refusedBefore = preview_->Picture().RefusedCount();

  vexlo::SharedMapping mapping =
      vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory, vexlo::kPreviewMemorySize);
  ASSERT_TRUE(mapping);
  PreviewMemory* memory = mapping.As<PreviewMemory>();
  const BITMAPINFOHEADER goodHeader = memory->Header;
  struct Hostile {
    const char* what;
    LONG width, height;
    WORD bits;
    DWORD compression;
  };
  const Hostile hostile[] = {
      {"a picture larger than the block", 4096, 4096, 32, BI_RGB},
      {"widths that overflow", 0x7fffffff, 0x7fffffff, 32, BI_RGB},
      {"16 bits", 1920, 1080, 16, BI_RGB},
      {"top-down", 1920, -1080, 24, BI_RGB},
      {"negative width", -1920, 1080, 24, BI_RGB},
      {"bit fields", 1920, 1080, 32, BI_BITFIELDS},
      {"a torn write: zero width", 0, 1080, 24, BI_RGB},
  };
  for (const Hostile& h : hostile) {
    memory->Header.biWidth = h.width;
    memory->Header.biHeight = h.height;
    memory->Header.biBitCount = h.bits;
    memory->Header.biCompression = h.compression;
    const uint64_t refused = preview_->Picture().RefusedCount();
    ASSERT_TRUE(PumpUntil([&] { return preview_->Picture().RefusedCount() > refused + 1; }, 3000))
        << h.what << ": the preview did not look at the header";
    EXPECT_EQ(preview_->Picture().Bitmap(), good) << h.what;
    ASSERT_TRUE(IsWindow(preview_->m_hWnd)) << h.what;
  }
  EXPECT_GT(preview_->Picture().RefusedCount(), refusedBefore);
  const Screenshot after(PreviewOnScreen());
  EXPECT_EQ(before.Differences(after, PreviewOnScreen()), 0) << "the last good picture did not stay";

  // A good header again: the preview shows it without a rebuild.
  memory->Header = goodHeader;
  PumpFor(200);
  EXPECT_EQ(preview_->Picture().Bitmap(), good);

  // Escape on the focused preview leaves it open.
  SetForegroundWindow(preview_->m_hWnd);
  SetFocus(preview_->m_hWnd);
  PumpFor(100);
  ASSERT_TRUE(PressKey(VK_ESCAPE));
  PumpFor(300);
  EXPECT_TRUE(preview_->IsWindowVisible()) << "Escape closed the preview";
}

TEST_F(PreviewWindow, LeavingThePreviewFreezesTheDragUntilTheRelease) {
  AddSolidImage(L"green.bmp", kGreen, {0.1f, 0.1f, 0.2f, 0.2f});
  ASSERT_EQ(Front().Left, 94);
  ASSERT_TRUE(MovePointer(OnScreen(188, 104)));
  PumpFor(50);
  ASSERT_TRUE(Button(true));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() != nullptr; }, 2000));
  ASSERT_TRUE(MovePointer(OnScreen(208, 104)));
  ASSERT_TRUE(PumpUntil([&] { return Front().Left == 114; }, 2000));

  // Out of the preview, over its owner: the rectangle stops following and stays active.
  ASSERT_TRUE(MovePointer(OnScreen(208, -40)));
  ASSERT_TRUE(PumpUntil([&] { return Front().State == RectState::Idle; }, 3000))
      << "leaving the preview did not freeze the drag";
  EXPECT_NE(preview_->ActiveRect(), nullptr);
  // Back inside with the button still down: nothing follows.
  ASSERT_TRUE(MovePointer(OnScreen(400, 300)));
  PumpFor(300);
  EXPECT_EQ(Front().Left, 114);
  EXPECT_EQ(Front().Top, 52);
  ASSERT_TRUE(Button(false));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() == nullptr; }, 2000))
      << "a release inside the preview ends the drag";
  PointerAway();
  EXPECT_EQ(Front().Left, 114);
}

TEST_F(PreviewWindow, ADragFollowsThePointsItsMessagesCarryAndEndsAtTheReleasePoint) {
  AddSolidImage(L"green.bmp", kGreen, {0.1f, 0.1f, 0.2f, 0.2f});
  const PreviewRect start = Front();
  ASSERT_EQ(start.Right, 282);
  ASSERT_EQ(start.Bottom, 157);
  // A real press on the bottom-right corner starts a resize.
  ASSERT_TRUE(MovePointer(OnScreen(start.Right, start.Bottom)));
  PumpFor(50);
  ASSERT_TRUE(Button(true));
  ASSERT_TRUE(PumpUntil([&] { return Front().State == RectState::BottomRight; }, 2000))
      << "the corner press did not start a resize";
  // A move handled after the pointer went on: the corner goes where the move happened, not
  // where the pointer is now.
  HWND window = preview_->GetSafeHwnd();
  ASSERT_TRUE(PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(332, 157)));
  ASSERT_TRUE(PumpUntil([&] { return Front().Right == 332; }, 2000))
      << "the corner is at " << Front().Right << ", not where the move happened";
  // The release comes at a point no move reported: it is the corner's last step.
  ASSERT_TRUE(PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(382, 157)));
  ASSERT_TRUE(PumpUntil([&] { return preview_->ActiveRect() == nullptr; }, 2000));
  ASSERT_TRUE(Button(false));
  PointerAway();
  EXPECT_EQ(Front().Left, start.Left);
  EXPECT_EQ(Front().Top, start.Top);
  EXPECT_EQ(Front().Right, 382);
  EXPECT_EQ(Front().Bottom - Front().Top, vexlo::preview::TruncateToPixel((382 - start.Left) * start.Aspect));
  EXPECT_EQ(Front().State, RectState::Idle) << "a release after a resize leaves every rectangle idle";
  const LayerRect want = PlacementOf(Front());
  EXPECT_EQ(scene_.front().Image.Placement.Width, want.Width) << "the last step reached the scene";
}

TEST_F(PreviewWindow, AnEmptySceneShowsTheHintInThePreviewOnlyUntilTheFirstLayer) {
  const auto hintPixelsOnScreen = [] {
    const RECT area = PreviewOnScreen();
    const Screenshot shot(area);
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (shot.At(x, y) == kEmptySceneHintColour) ++n;
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return hintPixelsOnScreen() > 200; }, 5000))
      << "the empty preview shows no hint (" << hintPixelsOnScreen() << " pixels of its colour)";

  // The camera's own picture, which every capture program receives, never carries it.
  int inPicture = 0;
  for (int y = 0; y < block_.Height(); y += 2)
    for (int x = 0; x < block_.Width(); x += 2)
      if (block_.At(x, y) == kEmptySceneHintColour) ++inPicture;
  EXPECT_EQ(inPicture, 0) << "the hint reached the camera's picture";

  AddSolidImage(L"red.bmp", kRed, {0.05f, 0.1f, 0.3f, 0.3f});
  EXPECT_TRUE(PumpUntil([&] { return hintPixelsOnScreen() == 0; }, 5000))
      << "the hint stayed after the first layer (" << hintPixelsOnScreen() << " pixels)";
}
