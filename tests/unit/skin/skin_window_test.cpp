// The skin loader, the windowed controls and the skinned dialog's composition, on real
// layered windows under Wine. The images are the gallery's stand-ins (flat colours).

#include <gtest/gtest.h>

#include <vector>

#include "afx_layered.h"
#include "image_check_box.h"
#include "image_radio.h"
#include "image_slider.h"
#include "image_static2.h"
#include "skin_defs.h"
#include "skin_test_ids.h"
#include "transparent_dlg.h"
#include "warning_dlg.h"

namespace {

CGdiplusSession g_gdiplus;

// Stand-in colours (make_stand_in_images.sh), as premultiplied opaque BGRA.
constexpr uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
constexpr uint32_t kNormal = Opaque(0x3a4456);
constexpr uint32_t kHover = Opaque(0x4f6fb0);
constexpr uint32_t kPressed = Opaque(0x203050);
constexpr uint32_t kChecked = Opaque(0x38b0e0);

TEST(LoadSkinImage, DecodesAResourceAtItsSize) {
  SkinImagePtr image = LoadSkinImage(344);
  ASSERT_TRUE(image->IsLoaded());
  EXPECT_EQ(image->Id(), 344u);
  EXPECT_EQ(image->Width(), 298);
  EXPECT_EQ(image->Height(), 94);
}

TEST(LoadSkinImage, AMissingResourceGivesAnImageThatDrawsNothing) {
  SkinImagePtr image = LoadSkinImage(4711);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->IsLoaded());
  EXPECT_NE(image->GetStatus(), Gdiplus::Ok);
  EXPECT_EQ(image->Get(), nullptr);
  CLayeredSurface surface;
  ASSERT_TRUE(surface.Create(20, 20));
  Gdiplus::Graphics* graphics = surface.BeginFrame();
  DrawSkinImage(*graphics, image.get(), Gdiplus::RectF(0, 0, 20, 20));
  EXPECT_EQ(surface.PixelAt(10, 10), 0u);
}

TEST(SkinFont, AMissingFamilyFallsBackToAnInstalledSansSerif) {
  auto font = MakeSkinFont(kSkinCaptionFamily, 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  ASSERT_TRUE(font->IsAvailable());
  EXPECT_FLOAT_EQ(font->GetSize(), 12);
  EXPECT_EQ(font->GetUnit(), Gdiplus::UnitPixel);
  auto underlined = MakeSkinFont(L"No Such Family At All", 10, Gdiplus::FontStyleUnderline, Gdiplus::UnitPoint);
  ASSERT_TRUE(underlined->IsAvailable());
  EXPECT_EQ(underlined->GetStyle(), Gdiplus::FontStyleUnderline);
}

TEST(SkinDrawing, ADisabledCheckBoxDrawsItsUncheckedImageAtThirtyPercent) {
  CLayeredSurface surface;
  ASSERT_TRUE(surface.Create(40, 40));
  CImageCheckBox box(LoadSkinImage(247), LoadSkinImage(247), LoadSkinImage(244), LoadSkinImage(246),
                     LoadSkinImage(246), LoadSkinImage(245), 7, nullptr, 0, 0, 36, 38);
  box.SetCheck(1);
  box.Draw(*surface.BeginFrame());
  EXPECT_EQ(surface.PixelAt(18, 18), Opaque(0xe0463c));  // checked normal
  box.SetDisabled(true);
  box.Draw(*surface.BeginFrame());
  const uint32_t pixel = surface.PixelAt(18, 18);
  EXPECT_NEAR(static_cast<int>(pixel >> 24), 77, 2);  // 255 x 0.3
  // Premultiplied unchecked normal (0x3a4456) at that alpha, whatever the checked state.
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x3a * 77 / 255, 2);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x56 * 77 / 255, 2);
}

TEST(SkinDrawing, TheSliderFillsUpToItsValueAndNotWhenDisabled) {
  CLayeredSurface surface;
  ASSERT_TRUE(surface.Create(120, 40));
  CImageSlider slider(LoadSkinImage(262), LoadSkinImage(263), LoadSkinImage(265), LoadSkinImage(264), 14, nullptr,
                      0, 0, 102, 21);
  slider.SetValue(0.5f);
  slider.Draw(*surface.BeginFrame());
  constexpr uint32_t kTrack = Opaque(0x2a3140), kFilled = Opaque(0x38b0e0);
  EXPECT_EQ(surface.PixelAt(40, 10), kFilled);
  EXPECT_EQ(surface.PixelAt(60, 10), kTrack);
  EXPECT_EQ(surface.PixelAt(51, 24), Opaque(0xf0f0f0));  // the thumb hangs below, centred
  slider.SetValue(7);                                     // clamped to 1
  EXPECT_FLOAT_EQ(slider.m_fValue, 1);
  slider.SetDisabled(true);
  slider.Draw(*surface.BeginFrame());
  EXPECT_EQ(surface.PixelAt(40, 10), kTrack);
  EXPECT_EQ(surface.PixelAt(100, 24), Opaque(0x606060));  // the disabled thumb
}

// A skinned dialog with two plain windowed children and a radio; counts its compositions.
class CProbeDlg : public CTransparentDlg {
 public:
  explicit CProbeDlg(UINT background) : CTransparentDlg(IDD_SKIN_TEST), m_backgroundId(background) {}
  CImageWnd first, second;
  CImageRadio radio;
  int compositions = 0;
  std::vector<CRect> windowSizes;
  std::vector<UINT> clicked;

  void Compose() override {
    CTransparentDlg::Compose();
    ++compositions;
    CRect rect;
    GetWindowRect(&rect);
    windowSizes.push_back(rect);
  }
  uint32_t Pixel(int x, int y) const { return Surface().PixelAt(x, y); }

 protected:
  int OnCreate(LPCREATESTRUCT) {
    SetBackground(m_backgroundId);
    first.LoadImages(235, 234, 233);
    second.LoadImages(304, 305, 306);
    radio.SetImages(310, 310, 310, 311, 311, 311);
    AddComposedChild(&first);
    AddComposedChild(&second);
    AddComposedChild(&radio);
    return 0;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_FIRST_CHILD, first);
    DDX_Control(dx, IDC_SECOND_CHILD, second);
    DDX_Control(dx, IDC_RADIO_CHILD, radio);
  }
  void OnChild(UINT id) { clicked.push_back(id); }
  BOOL OnInitDialog() override {
    CTransparentDlg::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, 30, 30, 298, 94, SWP_NOZORDER | SWP_NOACTIVATE);
    first.MoveWindow(10, 10, 91, 24);
    second.MoveWindow(50, 20, 83, 23);  // overlaps the first: drawn over it
    radio.MoveWindow(10, 60, 73, 15);
    return TRUE;
  }

 private:
  UINT m_backgroundId;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeDlg, CTransparentDlg)
  ON_WM_CREATE()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_FIRST_CHILD, IDC_RADIO_CHILD, &CProbeDlg::OnChild)
END_MESSAGE_MAP()

class SkinDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
  }
  CProbeDlg dialog{344};
};

TEST_F(SkinDialog, ComposingAgainKeepsTheWindowsSize) {
  for (int i = 0; i < 5; ++i) dialog.Compose();
  ASSERT_EQ(dialog.windowSizes.size(), 5u);
  for (const CRect& rect : dialog.windowSizes) {
    EXPECT_EQ(rect.Width(), 298);
    EXPECT_EQ(rect.Height(), 94);
  }
  // Sized once from the background, with room for a list below the edge.
  EXPECT_EQ(dialog.Surface().Width(), 298);
  EXPECT_EQ(dialog.Surface().Height(), 94 + CTransparentDlg::kDropDownMargin);
}

TEST_F(SkinDialog, ChildrenAreComposedInOrderOverTheBackgroundAndHiddenOnesSkipped) {
  EXPECT_FALSE(dialog.AddComposedChild(&dialog.first));  // already there: one entry
  EXPECT_EQ(dialog.ComposedChildren().size(), 3u);
  dialog.Compose();
  EXPECT_EQ(dialog.Pixel(200, 80), Opaque(0x1b2230));  // background
  EXPECT_EQ(dialog.Pixel(20, 20), kNormal);           // first child
  EXPECT_EQ(dialog.Pixel(60, 25), kNormal);           // the second, added later, on top
  EXPECT_EQ(dialog.Pixel(20, 65), kNormal);           // the radio, unchecked
  dialog.first.m_bVisible = false;
  dialog.Compose();
  EXPECT_EQ(dialog.Pixel(20, 20), Opaque(0x1b2230));
  EXPECT_EQ(dialog.Pixel(20, 110), 0u);  // the margin below the background stays clear
}

TEST_F(SkinDialog, HoverAndLeaveRedrawOnceEachAndMovesInsideNothing) {
  dialog.Compose();
  const int start = dialog.compositions;
  dialog.first.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  dialog.first.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
  EXPECT_EQ(dialog.compositions, start);
  dialog.first.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(6, 5));
  EXPECT_EQ(dialog.compositions, start + 1);
  EXPECT_EQ(dialog.Pixel(20, 20), kHover);
  dialog.first.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(7, 5));  // already hovering
  dialog.first.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(dialog.compositions, start + 2);
  EXPECT_EQ(dialog.Pixel(20, 20), kNormal);
}

TEST_F(SkinDialog, ThePressedLookLastsFromPressToReleaseAndTheButtonClicks) {
  dialog.Compose();
  dialog.first.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(dialog.Pixel(20, 20), kPressed);
  dialog.first.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(dialog.Pixel(20, 20), kNormal);
  // The push button's own processing sent its clicked command.
  EXPECT_EQ(dialog.clicked, std::vector<UINT>{IDC_FIRST_CHILD});
}

TEST_F(SkinDialog, APressedRadioIsCheckedAndDrawnChecked) {
  dialog.radio.JoinGroup(9);
  dialog.Compose();
  dialog.radio.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  dialog.radio.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(dialog.radio.GetCheck(), 1);
  EXPECT_EQ(dialog.Pixel(20, 65), kChecked);
  EXPECT_EQ(dialog.clicked, std::vector<UINT>{IDC_RADIO_CHILD});
}

TEST_F(SkinDialog, OnlyALinkLabelChangesItsFontWhileThePointerRestsOnIt) {
  // The labels outlive every composition of the dialog that lists them.
  CImageStatic2 labels[2];
  for (int mode : {CImageStatic2::kModePlain, CImageStatic2::kModeLink}) {
    HWND button = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_PUSHBUTTON, 10, 80, 100, 12, dialog.m_hWnd,
                                    nullptr, nullptr, nullptr);
    CImageStatic2& label = labels[mode == CImageStatic2::kModeLink ? 1 : 0];
    ASSERT_TRUE(label.SubclassWindow(button));
    label.m_nMode = mode;
    dialog.AddComposedChild(&label);
    const int start = dialog.compositions;
    label.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(label.IsShowingLinkFont(), mode == CImageStatic2::kModeLink);
    label.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(label.IsShowingLinkFont());
    // A link recomposes on hover and on leave; a plain label has no look to change.
    EXPECT_EQ(dialog.compositions - start, mode == CImageStatic2::kModeLink ? 2 : 0);
  }
}

TEST(SkinDialogBackground, AFailedBackgroundComposesTheChildrenOnATransparentSurface) {
  CProbeDlg dialog(4711);
  ASSERT_TRUE(dialog.Create());
  dialog.Compose();
  ASSERT_TRUE(dialog.Surface().IsReady());
  EXPECT_EQ(dialog.Pixel(200, 80), 0u);
  EXPECT_EQ(dialog.Pixel(20, 20), kNormal);
}

// The warning box, answered by a click its own button gets.
class CAnsweredWarning : public CWarningDlg {
 public:
  CAnsweredWarning(CWnd* owner, int answer) : CWarningDlg(owner), m_answer(answer) {}
  CRect placed;
  bool topmost = false;

 protected:
  BOOL OnInitDialog() override {
    CWarningDlg::OnInitDialog();
    GetWindowRect(&placed);
    topmost = (GetExStyle() & WS_EX_TOPMOST) != 0;
    CImageWnd& button = m_answer == IDOK ? m_ok : m_cancel;
    button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    return TRUE;
  }

 private:
  int m_answer;
};

TEST(WarningDialog, AnswersWithTheButtonPressedAndOpensBesideItsOwner) {
  CProbeDlg owner(344);
  ASSERT_TRUE(owner.Create());
  for (int answer : {IDOK, IDCANCEL}) {
    CAnsweredWarning warning(&owner, answer);
    EXPECT_EQ(warning.DoModal(), answer);
    EXPECT_EQ(warning.placed.left, 30 + 300);
    EXPECT_EQ(warning.placed.top, 30 + 300);
    EXPECT_EQ(warning.placed.Width(), 298);
    EXPECT_EQ(warning.placed.Height(), 94);
    EXPECT_TRUE(warning.topmost);
    EXPECT_TRUE(owner.IsWindowEnabled());
  }
}

}  // namespace
