#pragma once
// CTransparentDlg: the base of the skinned dialogs. The whole window is one per-pixel-alpha
// layered surface composed from the background image, the windowed skinned children (in the
// order they were added) and any windowless controls, and pushed to the screen at once.
//
//   class CMyDlg : public CTransparentDlg {
//     CImageWnd m_ok;
//     int OnCreate(LPCREATESTRUCT) { SetBackground(344); m_ok.LoadImages(341, 342, 343);
//                                    AddComposedChild(&m_ok); return 0; }
//     void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDOK, m_ok); }
//     BOOL OnInitDialog() override { CTransparentDlg::OnInitDialog(); m_ok.MoveWindow(...);
//                                    Compose(); return TRUE; }
//   };

#include <memory>
#include <vector>

#include "afx.h"
#include "afx_layered.h"
#include "image_control.h"
#include "image_wnd.h"

class CTransparentDlg : public CDialogEx {
 public:
  explicit CTransparentDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CTransparentDlg() override;

  // Appends window to the composed children unless it is there already; true when appended.
  bool AddComposedChild(CImageWnd* window);
  const std::vector<CImageWnd*>& ComposedChildren() const { return m_composedChildren; }

  // Takes a windowless control: drawn after the windowed children, fed the mouse in the
  // order of adding.
  CImageControl* AddWindowlessControl(std::unique_ptr<CImageControl> control);
  CWindowlessHost& WindowlessHost() { return m_windowlessHost; }

  // Draws background, visible children, windowless controls and DrawOverlay into the
  // surface and pushes it. The surface is sized once, from the background image (plus room
  // for a drop-down list below the edge); the window keeps its own size.
  virtual void Compose();

  const CLayeredSurface& Surface() const { return m_surface; }
  BLENDFUNCTION m_blend = CLayeredSurface::PerPixelAlphaBlend();

  // Room below the background for a list that drops below the dialog's edge.
  static constexpr int kDropDownMargin = 100;

 protected:
  void SetBackground(UINT imageId);
  CSkinImage* Background() const { return m_background.get(); }
  // The background picture's size, or FALLBACK while no picture is loaded.
  SIZE BackgroundSizeOr(SIZE fallback) const;
  // What the dialog draws over its children; the base draws nothing.
  virtual void DrawOverlay(Gdiplus::Graphics& graphics);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(HDC) { return TRUE; }  // the composition paints everything
  LRESULT OnSkinRedraw(WPARAM, LPARAM);

 private:
  bool MakeSurface();

  std::vector<CImageWnd*> m_composedChildren;
  std::vector<std::unique_ptr<CImageControl>> m_windowlessControls;
  CWindowlessHost m_windowlessHost{[this] { Compose(); }};
  SkinImagePtr m_background;
  CLayeredSurface m_surface;

  DECLARE_MESSAGE_MAP()
};
