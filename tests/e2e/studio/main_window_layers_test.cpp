// The main window's layer editing as a user does it, with real pointer input: the eye icon,
// row drags, Remove, drags and corner drags in the preview. What the filter made of it is
// read from the picture it composes; what the studio holds, from the profile it saves.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "layer_records.h"
#include "main_window_fixture.h"
#include "profile_format.h"
#include "scene_records.h"

using namespace vexlo::test;
using namespace vexlo::test::mainwin;

namespace {

constexpr uint32_t kRed = 0xE02020, kBlue = 0x2040E0;
constexpr POINT kRemoveButton{80, 676};
// The layer list's rows (topmost layer first), 17 pixels apart: the eye icon at the left.
constexpr POINT kFirstRowEye{139, 622}, kFirstRowName{212, 622};
constexpr int kRowPitch = 17;
// Right of the rows, outside the list's view.
constexpr int kBesideRows = 345;
POINT RowEye(int row) { return {kFirstRowEye.x, kFirstRowEye.y + kRowPitch * row}; }
POINT RowName(int row) { return {kFirstRowName.x, kFirstRowName.y + kRowPitch * row}; }

bool Near(std::optional<uint32_t> colour, uint32_t expected) {
  if (!colour) return false;
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((*colour >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > 48) return false;
  }
  return true;
}

// A 32 x 32 picture of one colour (0x00RRGGBB), as a 24-bit BMP file.
bool WriteSolidBitmap(const std::wstring& path, uint32_t colour) {
  constexpr int kSide = 32;
  constexpr DWORD kRowBytes = kSide * 3, kPixelBytes = kRowBytes * kSide;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 24, BI_RGB, kPixelBytes, 0, 0, 0, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + kPixelBytes;
  std::vector<uint8_t> pixels(kPixelBytes);
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    pixels[i] = static_cast<uint8_t>(colour);
    pixels[i + 1] = static_cast<uint8_t>(colour >> 8);
    pixels[i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  const vexlo::win::UniqueHandle handle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle || handle.Get() == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  return WriteFile(handle.Get(), &file, sizeof file, &written, nullptr) &&
         WriteFile(handle.Get(), &info, sizeof info, &written, nullptr) &&
         WriteFile(handle.Get(), pixels.data(), kPixelBytes, &written, nullptr) && written == kPixelBytes;
}

vexlo::LayerRecord ImageLayer(int32_t id, const std::wstring& picture, LayerRect placement) {
  vexlo::LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Image);
  layer.Visible = 1;
  layer.Image.Id = id;
  picture.copy(layer.Image.Path, std::size(layer.Image.Path) - 1);
  layer.Image.Placement = placement;
  return layer;
}

bool WriteProfile(const std::wstring& path, const vexlo::SceneList& layers) {
  const std::vector<uint8_t> bytes = vexlo::SerializeProfile(layers, L"", CameraLayerInfo{});
  const vexlo::win::UniqueHandle handle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return handle && handle.Get() != INVALID_HANDLE_VALUE &&
         WriteFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The entries of a profile file, bottom layer first; empty when it cannot be read whole.
std::vector<vexlo::ProfileEntry> ReadProfile(const std::wstring& path) {
  const vexlo::win::UniqueHandle handle(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!handle || handle.Get() == INVALID_HANDLE_VALUE) return {};
  vexlo::ProfileFileReader reader(handle.Get());
  uint32_t count = 0;
  if (!vexlo::ReadLayerCount(reader, count) || count > 64) return {};
  std::vector<vexlo::ProfileEntry> entries(count);
  for (vexlo::ProfileEntry& entry : entries)
    if (!vexlo::ReadProfileEntry(reader, entry)) return {};
  return entries;
}

// A placement in preview pixels, as the preview turns fractions into pixels.
struct PixelRect {
  int left, top, width, height;
};
PixelRect InPreviewPixels(const LayerRect& placement) {
  return {static_cast<int>(std::lround(placement.Left * kPreviewWidth)),
          static_cast<int>(std::lround(placement.Top * kPreviewHeight)),
          static_cast<int>(std::lround(placement.Width * kPreviewWidth)),
          static_cast<int>(std::lround(placement.Height * kPreviewHeight))};
}

// Two picture layers: red below, blue above, overlapping in the middle of the picture.
// In preview pixels red is 58..528 x 66..330 and blue 352..822 x 198..462.
class SceneOfTwoPictures : public MainWindow {
 protected:
  static constexpr LayerRect kRedPlacement{0.0625f, 0.125f, 0.5f, 0.5f};
  static constexpr LayerRect kBluePlacement{0.375f, 0.375f, 0.5f, 0.5f};
  // Points of the picture (fractions): both layers, red only, blue only, neither.
  static constexpr float kOverlap[2] = {0.47f, 0.5f};
  static constexpr float kRedOnly[2] = {0.2f, 0.25f};
  static constexpr float kBlueOnly[2] = {0.75f, 0.75f};
  static constexpr float kEmpty[2] = {0.95f, 0.06f};
  // Below blue, where it comes when it is dragged 100 preview pixels down.
  static constexpr float kBelowBlue[2] = {0.75f, 0.95f};

  void PrepareStart() override {
    ASSERT_TRUE(WriteSolidBitmap(Path(L"red.bmp"), kRed));
    ASSERT_TRUE(WriteSolidBitmap(Path(L"blue.bmp"), kBlue));
    ASSERT_TRUE(WriteProfile(Path(L"start.pro"), {ImageLayer(1, Path(L"blue.bmp"), kBluePlacement),
                                                  ImageLayer(0, Path(L"red.bmp"), kRedPlacement)}));
  }
  void TearDown() override {
    MainWindow::TearDown();
    for (const wchar_t* name : {L"red.bmp", L"blue.bmp"}) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // The picture as it is now (the studio makes the block once it runs).
  std::optional<uint32_t> At(const float (&point)[2]) const { return PreviewPicture().ColourAt(point[0], point[1]); }
  // Waits until the composed picture shows COLOUR at POINT.
  bool Shows(const float (&point)[2], uint32_t colour) const {
    return WaitUntil([&] { return Near(At(point), colour); });
  }
  // Waits until the picture at POINT shows what it shows where no layer lies.
  bool ShowsNothingAt(const float (&point)[2]) const {
    return WaitUntil([&] {
      const auto empty = At(kEmpty), here = At(point);
      return empty && here && *empty == *here && !Near(here, kRed) && !Near(here, kBlue);
    });
  }
  // The studio's scene as File > Save writes it to the current profile.
  std::vector<vexlo::ProfileEntry> SavedScene() {
    const std::wstring path = Path(L"start.pro");
    DeleteFileW(path.c_str());
    ChooseMenuItem(kFileButton, kFileMenuOffset, kSaveItem);
    std::vector<vexlo::ProfileEntry> entries;
    WaitUntil([&] { return !(entries = ReadProfile(path)).empty(); });
    return entries;
  }
  // The placement File > Save stores for the layer showing PICTURE.
  std::optional<LayerRect> SavedPlacementOf(const wchar_t* picture) {
    for (const vexlo::ProfileEntry& entry : SavedScene())
      if (std::wstring(entry.Image.Path) == Path(picture)) return entry.Image.Placement;
    return std::nullopt;
  }

  // Puts the pointer beside the list on ROW's line, once the studio is idle, so that the way
  // onto the row crosses no other row; answers the point on the row's name (screen).
  POINT ApproachRow(int row) {
    Settle();
    const POINT beside = ClientToScreenPoint(window_, kBesideRows, RowName(row).y);
    MovePointer(beside.x, beside.y);
    return ClientToScreenPoint(window_, RowName(row).x, RowName(row).y);
  }

  // The layer list's drop marker: a red line over the rows' width, drawn above the row a
  // dragged row would be put before. How many of its pixels show above ROW.
  static constexpr int kMarkerPixels = 150;
  int DropMarkerPixelsAbove(int row) {
    constexpr int kListTop = 614, kMarkerLeft = 140, kMarkerLength = 180;
    const POINT start = ClientToScreenPoint(window_, kMarkerLeft, kListTop + kRowPitch * row - 1);
    const std::vector<uint32_t> pixels =
        ScreenPixels(RECT{start.x, start.y, start.x + kMarkerLength, start.y + 3});
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), 0xFF0000u));
  }
  // Presses on ROW and moves a little along it until the list shows the drop marker there,
  // i.e. the studio took the press on that row; a press it did not take there is released
  // and made again, as a user would. The pointer comes from beside the list along the row,
  // so no other row lies on its way.
  bool StartRowDrag(int row) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const POINT on = ApproachRow(row);
      MovePointer(on.x, on.y);
      PressLeft();
      MovePointer(on.x + 30, on.y);
      if (WaitUntil([&] { return DropMarkerPixelsAbove(row) >= kMarkerPixels; }, 20000)) return true;
      ReleaseLeft();
    }
    return false;
  }

  // Whether the filter draws its selection frame round blue: its red over blue's right edge.
  bool FramesBlue() const {
    const PreviewPicture picture;
    if (!picture.HasFrames()) return false;
    const int width = picture.Header().biWidth;
    const int right = static_cast<int>((kBluePlacement.Left + kBluePlacement.Width) * static_cast<float>(width));
    const float justInside = (static_cast<float>(right - 2) + 0.5f) / static_cast<float>(width);
    return Near(picture.ColourAt(justInside, kBlueOnly[1]), kRed);
  }
  // A click on ROW's name, the pointer coming from beside the list along the row. The pointer
  // stays there: the list takes a press where the pointer is when the studio gets to it.
  void ClickRow(int row) {
    const POINT on = ApproachRow(row);
    ClickAt(on.x, on.y);
    Settle();
  }

  HWND Preview() { return WaitForWindowOfSize(Pid(), kPreviewWidth, kPreviewHeight, window_); }
  POINT PreviewPoint(int x, int y) { return ClientToScreenPoint(Preview(), x, y); }
  // A press at (x, y) of the preview, a move to (toX, toY) and the release there.
  void DragInPreview(int x, int y, int toX, int toY) {
    Settle();
    const POINT from = PreviewPoint(x, y), to = PreviewPoint(toX, toY);
    MovePointer(from.x, from.y);
    PressLeft();
    MovePointer(to.x, to.y);
    ReleaseLeft();
    Settle();
  }
  // The pointer crosses the preview with no button held.
  void WanderOverPreview() {
    for (const POINT point : {POINT{30, 30}, POINT{900, 500}, POINT{470, 264}, POINT{120, 480}}) {
      const POINT screen = PreviewPoint(point.x, point.y);
      MovePointer(screen.x, screen.y);
    }
    Settle();
  }
};

TEST_F(SceneOfTwoPictures, TheEyeIconHidesALayerFromThePictureAndShowsItAgain) {
  ASSERT_TRUE(Shows(kOverlap, kBlue)) << "the profile's layers do not show";
  ASSERT_TRUE(Shows(kRedOnly, kRed));
  Click(RowEye(0));  // the top row: blue
  EXPECT_TRUE(Shows(kOverlap, kRed)) << "the hidden layer still covers the one below";
  EXPECT_TRUE(ShowsNothingAt(kBlueOnly));
  EXPECT_TRUE(Near(At(kRedOnly), kRed));
  Click(RowEye(0));
  EXPECT_TRUE(Shows(kOverlap, kBlue));
  EXPECT_TRUE(Shows(kBlueOnly, kBlue));
  // The studio keeps the flag it sent.
  const std::vector<vexlo::ProfileEntry> saved = SavedScene();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].Visible, 1);
  EXPECT_EQ(saved[1].Visible, 1);
}

// The row drag goes step by step as a user watches it: the drop marker shows on the pressed
// row once the drag has started there, then on the row the pointer is over, and goes with
// the release.
TEST_F(SceneOfTwoPictures, DraggingTheLowerRowOnTopRestacksTheFilterAndRemoveTakesTheSelectedLayerOut) {
  ASSERT_TRUE(Shows(kOverlap, kBlue)) << "the profile's layers do not show";
  ASSERT_LT(DropMarkerPixelsAbove(1), kMarkerPixels) << "a drop marker shows before any drag";
  // Red's row (the second) dragged onto blue's (the first).
  ASSERT_TRUE(StartRowDrag(1)) << "the press on the second row started no drag there";
  const POINT to = ClientToScreenPoint(window_, RowName(0).x, RowName(0).y);
  MovePointer(to.x, to.y);
  ASSERT_TRUE(WaitUntil([&] { return DropMarkerPixelsAbove(0) >= kMarkerPixels; }))
      << "the drop marker did not come onto the first row";
  ReleaseLeft();
  ASSERT_TRUE(WaitUntil([&] { return DropMarkerPixelsAbove(0) < kMarkerPixels; }))
      << "the release did not end the row drag";
  Settle();
  // The studio's own order: red first (topmost).
  const std::vector<vexlo::ProfileEntry> reordered = SavedScene();
  ASSERT_EQ(reordered.size(), 2u);
  EXPECT_EQ(std::wstring(reordered[1].Image.Path), Path(L"red.bmp")) << "the list did not move the row";
  EXPECT_TRUE(Shows(kOverlap, kRed)) << "the filter did not put the dragged layer on top";
  EXPECT_TRUE(Near(At(kBlueOnly), kBlue));

  // Blue is the second row now: selected and removed. The filter frames the selected layer;
  // the dragged row (red) is the selected one until the click.
  ASSERT_FALSE(FramesBlue()) << "the filter frames a layer the list did not select";
  ASSERT_TRUE(RepeatUntil([&] { ClickRow(1); }, [&] { return FramesBlue(); }))
      << "a click on the second row did not select its layer";
  // Remove takes the selected layer only, so a click the studio did not take is made again.
  ASSERT_TRUE(RepeatUntil([&] { Click(kRemoveButton); },
                          [&] {
                            const auto empty = At(kEmpty), here = At(kBlueOnly);
                            return empty && here && *empty == *here;
                          }))
      << "the removed layer still shows";
  EXPECT_TRUE(Near(At(kOverlap), kRed));
  EXPECT_TRUE(Near(At(kRedOnly), kRed));
  const std::vector<vexlo::ProfileEntry> saved = SavedScene();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(std::wstring(saved[0].Image.Path), Path(L"red.bmp"));
}

// The pointer jumps from the pressed row onto the other in a single move, and stops there:
// the list puts its marker where that move ended, and the release drops the row there.
TEST_F(SceneOfTwoPictures, ARowDraggedInOneQuickMoveLandsWhereThePointerStopped) {
  ASSERT_TRUE(Shows(kOverlap, kBlue)) << "the profile's layers do not show";
  ASSERT_TRUE(StartRowDrag(1)) << "the press on the second row started no drag there";
  const POINT to = ClientToScreenPoint(window_, RowName(0).x, RowName(0).y);
  FlickPointer(to.x, to.y);
  ASSERT_TRUE(WaitUntil([&] { return DropMarkerPixelsAbove(0) >= kMarkerPixels; }))
      << "the drop marker did not follow the move onto the first row";
  ReleaseLeft();
  ASSERT_TRUE(WaitUntil([&] { return DropMarkerPixelsAbove(0) < kMarkerPixels; }))
      << "the release did not end the row drag";
  EXPECT_TRUE(Shows(kOverlap, kRed)) << "the filter did not put the dragged layer on top";
  const std::vector<vexlo::ProfileEntry> reordered = SavedScene();
  ASSERT_EQ(reordered.size(), 2u);
  EXPECT_EQ(std::wstring(reordered[1].Image.Path), Path(L"red.bmp")) << "the list did not move the row";
}

TEST_F(SceneOfTwoPictures, ADragInThePreviewMovesTheLayerInTheFilterAndEndsAtTheRelease) {
  ASSERT_TRUE(Shows(kBlueOnly, kBlue)) << "the profile's layers do not show";
  // Blue (352..822 x 198..462) taken at a point no other layer covers, 200 left and 100 up.
  DragInPreview(700, 400, 500, 300);
  EXPECT_TRUE(ShowsNothingAt(kBlueOnly)) << "the filter did not move the layer";
  EXPECT_TRUE(Near(At({0.6f, 0.6f}), kBlue));
  WanderOverPreview();
  const auto moved = SavedPlacementOf(L"blue.bmp");
  ASSERT_TRUE(moved);
  const PixelRect pixels = InPreviewPixels(*moved);
  EXPECT_NEAR(pixels.left, 152, 1);
  EXPECT_NEAR(pixels.top, 98, 1);
  EXPECT_NEAR(pixels.width, 470, 1);
  EXPECT_NEAR(pixels.height, 264, 1);
  // The red layer stayed where it was.
  const auto red = SavedPlacementOf(L"red.bmp");
  ASSERT_TRUE(red);
  EXPECT_EQ(InPreviewPixels(*red).left, 59);  // 58.75 rounds up
}

// The press, one jump of the pointer and the release: the release point is where the
// corner ends, whichever moves the busy studio saw on the way.
TEST_F(SceneOfTwoPictures, ACornerDragResizesKeepingTheShapeAndEndsAtTheRelease) {
  ASSERT_TRUE(Shows(kBlueOnly, kBlue)) << "the profile's layers do not show";
  // Blue's bottom-right corner (822, 462) pulled to (702, ...): the width loses 120 pixels
  // and the height follows the picture's shape.
  DragInPreview(820, 460, 702, 400);
  WanderOverPreview();
  const auto resized = SavedPlacementOf(L"blue.bmp");
  ASSERT_TRUE(resized);
  const PixelRect pixels = InPreviewPixels(*resized);
  EXPECT_NEAR(pixels.left, 352, 1);
  EXPECT_NEAR(pixels.top, 198, 1);
  EXPECT_NEAR(pixels.width, 350, 1);
  EXPECT_NEAR(pixels.height, 350 * 264 / 470, 1);
  EXPECT_TRUE(ShowsNothingAt({0.85f, 0.8f})) << "the filter did not shrink the layer";
}

TEST_F(SceneOfTwoPictures, ADragReleasedOutsideThePreviewEndsThere) {
  ASSERT_TRUE(Shows(kBlueOnly, kBlue)) << "the profile's layers do not show";
  Settle();
  // Pressed on blue, moved down and out of the preview, released over the main window.
  const POINT from = PreviewPoint(700, 400), inside = PreviewPoint(700, 500);
  const POINT outside = ClientToScreenPoint(window_, kEmptyPanelSpot.x, kEmptyPanelSpot.y);
  MovePointer(from.x, from.y);
  PressLeft();
  MovePointer(inside.x, inside.y);
  // As a user does, it goes on once the layer has come down with the pointer: moves that
  // reach a busy window together are merged into the last one, and a move that lands
  // outside the preview does not move the layer.
  ASSERT_TRUE(Shows(kBelowBlue, kBlue)) << "the layer did not follow the pointer down";
  MovePointer(outside.x, outside.y);
  ReleaseLeft();
  Settle();
  WanderOverPreview();
  const auto afterRelease = SavedPlacementOf(L"blue.bmp");
  ASSERT_TRUE(afterRelease);
  WanderOverPreview();
  const auto later = SavedPlacementOf(L"blue.bmp");
  ASSERT_TRUE(later);
  EXPECT_EQ(InPreviewPixels(*later).left, InPreviewPixels(*afterRelease).left) << "the layer follows the pointer";
  EXPECT_EQ(InPreviewPixels(*later).top, InPreviewPixels(*afterRelease).top) << "the layer follows the pointer";
  // It went down with the pointer and no further than the preview's bottom.
  EXPECT_GT(InPreviewPixels(*afterRelease).top, 198);
  EXPECT_LE(InPreviewPixels(*afterRelease).top + InPreviewPixels(*afterRelease).height, kPreviewHeight + 1);
  // A new press picks again: the layer moves with it.
  DragInPreview(700, 480, 600, 380);
  const auto dragged = SavedPlacementOf(L"blue.bmp");
  ASSERT_TRUE(dragged);
  EXPECT_NEAR(InPreviewPixels(*dragged).left, InPreviewPixels(*later).left - 100, 1);
}

}  // namespace
