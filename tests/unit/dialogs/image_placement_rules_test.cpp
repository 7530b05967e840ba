// The image layer dialog's placement and path rules, as tables. The paths are made by the
// real GetFullPathNameW of the test's Wine prefix.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "image_placement_rules.h"

using namespace vexlo::dialogs;

namespace {

struct PlacementCase {
  int width, height;
  float fw, fh;
};

TEST(ImagePlacementRules, SizeFromThePicture) {
  const PlacementCase cases[] = {
      {470, 264, 0.5f, 264.0f / 529.0f},
      {940, 529, 1.0f, 1.0f},     // exactly the picture: kept
      {1880, 529, 0.6f, 0.3f},    // twice as wide
      {940, 2116, 0.15f, 0.6f},   // four times as tall
      {1880, 2116, 0.3f, 0.6f},   // first 0.6 x 1.2, then 0.3 x 0.6
      {3760, 529, 0.6f, 0.15f},
      {94, 52, 0.1f, 52.0f / 529.0f},
      {1, 1, 1.0f / 940.0f, 1.0f / 529.0f},
  };
  for (const PlacementCase& c : cases) {
    const std::optional<LayerRect> p = NewImagePlacement(c.width, c.height);
    ASSERT_TRUE(p.has_value()) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(p->Left, 0.2f);
    EXPECT_FLOAT_EQ(p->Top, 0.2f);
    EXPECT_NEAR(p->Width, c.fw, 1e-6) << c.width << " x " << c.height;
    EXPECT_NEAR(p->Height, c.fh, 1e-6) << c.width << " x " << c.height;
  }
}

TEST(ImagePlacementRules, AnEmptyPictureHasNoPlacement) {
  EXPECT_FALSE(NewImagePlacement(0, 100).has_value());
  EXPECT_FALSE(NewImagePlacement(100, 0).has_value());
  EXPECT_FALSE(NewImagePlacement(-5, 10).has_value());
}

std::wstring CurrentFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

TEST(ImagePlacementRules, PathsAreMadeAbsoluteAndNeverCut) {
  const std::wstring here = CurrentFolder();
  const std::wstring fits259 = L"C:\\" + std::wstring(252, L'p') + L".png";  // 259
  ASSERT_EQ(fits259.size(), 259u);
  const std::wstring over = L"C:\\" + std::wstring(253, L'p') + L".png";  // 260
  const struct {
    std::wstring typed;
    ImagePathStatus status;
    std::wstring full;
  } cases[] = {
      {L"", ImagePathStatus::Empty, L""},
      {L"C:\\pictures\\logo.png", ImagePathStatus::Ready, L"C:\\pictures\\logo.png"},
      {L"logo.png", ImagePathStatus::Ready, here + L"logo.png"},
      {L"sub\\..\\logo.png", ImagePathStatus::Ready, here + L"logo.png"},
      {fits259, ImagePathStatus::Ready, fits259},
      {over, ImagePathStatus::TooLong, over},
      {std::wstring(300, L'r'), ImagePathStatus::TooLong, here + std::wstring(300, L'r')},
  };
  for (const auto& c : cases) {
    const PreparedImagePath prepared = PrepareImagePath(c.typed);
    EXPECT_EQ(prepared.status, c.status) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(prepared.fullPath, c.full);
  }
}

TEST(ImagePlacementRules, RecordCarriesThePathWhole) {
  const std::wstring path = L"C:\\" + std::wstring(252, L'q') + L".bmp";
  const ImageLayerInfo record = BuildImageRecord(path, {0.2f, 0.2f, 0.5f, 0.25f});
  EXPECT_EQ(record.Id, 0);
  EXPECT_EQ(std::wstring(record.Path), path);
  EXPECT_EQ(record.Path[259], L'\0');
  EXPECT_FLOAT_EQ(record.Placement.Width, 0.5f);
  EXPECT_FLOAT_EQ(record.Placement.Height, 0.25f);
  for (uint8_t b : record.Reserved) EXPECT_EQ(b, 0);
}

TEST(ImagePlacementRules, ATooLargePictureIsToldItsSizeAndTheLimit) {
  EXPECT_EQ(PictureTooLargeMessage(20000, 300),
            L"This picture is 20000 x 300 pixels, too large to be shown. Pictures can be at most "
            L"16384 pixels on a side and 100 megapixels: make it smaller in a picture editor "
            L"and choose it again.");
}

}  // namespace
