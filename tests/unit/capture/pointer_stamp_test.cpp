// The pointer's stamp against DrawIconEx itself: system cursors at their own size and
// stretched, on black, white and a patterned picture, placed inside and across the edges of
// bottom-up and top-down canvases.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"
#include "pointer_stamp.h"

namespace {

constexpr int kCanvasWidth = 67;  // rows padded to 4 bytes
constexpr int kCanvasHeight = 45;

enum class Background { Black, White, Pattern };

// A 24-bit canvas of the composer's kind (a DIB section in a memory DC).
struct TestCanvas {
  TestCanvas(bool topDown, Background background) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kCanvasWidth;
    info.bmiHeader.biHeight = topDown ? -kCanvasHeight : kCanvasHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    bits = static_cast<uint8_t*>(dc.CreateDib(info));
    if (!bits) return;
    for (size_t i = 0; i < Bytes(); ++i) {
      switch (background) {
        case Background::Black: bits[i] = 0; break;
        case Background::White: bits[i] = 0xFF; break;
        case Background::Pattern: bits[i] = static_cast<uint8_t>(i * 37 + i / 201); break;
      }
    }
  }
  static size_t Bytes() { return static_cast<size_t>((kCanvasWidth * 3 + 3) / 4 * 4) * kCanvasHeight; }
  std::vector<uint8_t> Picture() const { return {bits, bits + Bytes()}; }

  vexlo::win::MemoryDc dc;
  uint8_t* bits = nullptr;
};

struct Case {
  const wchar_t* name;
  LPCWSTR cursor;
  int width, height;  // 0: the system cursor size
  int x, y;
};

// System cursors by number: arrow 32512, I-beam 32513, wait 32514, cross 32515, size-all
// 32646, hand 32649.
const Case kCases[] = {
    {L"arrow", MAKEINTRESOURCEW(32512), 0, 0, 10, 7},
    {L"arrow stretched", MAKEINTRESOURCEW(32512), 21, 18, 30, 20},
    {L"arrow shrunk past the left and top", MAKEINTRESOURCEW(32512), 13, 11, -5, -4},
    {L"ibeam (inverts)", MAKEINTRESOURCEW(32513), 0, 0, 20, 5},
    {L"ibeam past the right and bottom", MAKEINTRESOURCEW(32513), 40, 33, 50, 30},
    {L"hand", MAKEINTRESOURCEW(32649), 0, 0, 3, 12},
    {L"cross", MAKEINTRESOURCEW(32515), 25, 25, 40, 1},
    {L"size all", MAKEINTRESOURCEW(32646), 0, 0, 33, 14},
    {L"wait", MAKEINTRESOURCEW(32514), 48, 40, 2, 2},
};

bool SameUpToOne(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t* at) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int(a[i]) - int(b[i])) > 1) {
      *at = i;
      return false;
    }
  }
  return true;
}

TEST(PointerStamp, LaysTheCursorAsDrawIconExDoes) {
  const int systemWidth = GetSystemMetrics(SM_CXCURSOR);
  const int systemHeight = GetSystemMetrics(SM_CYCURSOR);
  ASSERT_GT(systemWidth, 0);
  for (const Case& c : kCases) {
    const HCURSOR cursor = LoadCursorW(nullptr, c.cursor);
    ASSERT_NE(cursor, nullptr) << std::wstring(c.name).c_str();
    const int width = c.width ? c.width : systemWidth;
    const int height = c.height ? c.height : systemHeight;
    vcam::PointerStamp stamp;
    ASSERT_TRUE(stamp.Prepare(cursor, width, height)) << std::wstring(c.name).c_str();
    EXPECT_EQ(stamp.Width(), width);
    EXPECT_EQ(stamp.Height(), height);
    for (bool topDown : {false, true}) {
      for (Background background : {Background::Black, Background::White, Background::Pattern}) {
        const std::string what = std::string(c.name, c.name + std::wcslen(c.name)) +
                                 (topDown ? ", top-down" : ", bottom-up") + ", background " +
                                 std::to_string(static_cast<int>(background));
        TestCanvas expected(topDown, background), stamped(topDown, background);
        ASSERT_TRUE(expected.bits && stamped.bits) << what;
        ASSERT_TRUE(DrawIconEx(expected.dc.Dc(), c.x, c.y, cursor, width, height, 0, nullptr,
                               DI_NORMAL))
            << what;
        GdiFlush();
        stamp.Apply(stamped.bits, kCanvasWidth, kCanvasHeight, topDown, c.x, c.y);
        const std::vector<uint8_t> want = expected.Picture(), got = stamped.Picture();
        if (background == Background::Pattern) {
          // A blended edge may round the other way: one level at most.
          size_t at = 0;
          EXPECT_TRUE(SameUpToOne(want, got, &at))
              << what << ": byte " << at << " is " << int(got[at]) << ", DrawIconEx gave "
              << int(want[at]);
        } else {
          EXPECT_EQ(want, got) << what;
        }
      }
    }
  }
}

TEST(PointerStamp, FollowsAChangeOfCursorOrSize) {
  const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  const HCURSOR ibeam = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));
  ASSERT_TRUE(arrow && ibeam);
  vcam::PointerStamp stamp;
  ASSERT_TRUE(stamp.Prepare(arrow, 32, 32));
  ASSERT_TRUE(stamp.Prepare(ibeam, 20, 24));
  EXPECT_EQ(stamp.Width(), 20);
  EXPECT_EQ(stamp.Height(), 24);
  TestCanvas expected(false, Background::Pattern), stamped(false, Background::Pattern);
  ASSERT_TRUE(expected.bits && stamped.bits);
  DrawIconEx(expected.dc.Dc(), 9, 9, ibeam, 20, 24, 0, nullptr, DI_NORMAL);
  GdiFlush();
  stamp.Apply(stamped.bits, kCanvasWidth, kCanvasHeight, false, 9, 9);
  size_t at = 0;
  EXPECT_TRUE(SameUpToOne(expected.Picture(), stamped.Picture(), &at)) << "byte " << at;
}

TEST(PointerStamp, RefusesNoCursorOrNoSize) {
  vcam::PointerStamp stamp;
  EXPECT_FALSE(stamp.Prepare(nullptr, 32, 32));
  EXPECT_FALSE(stamp.Prepare(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), 0, 32));
  EXPECT_FALSE(stamp.Prepare(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), 32, -1));
}

}  // namespace
