#include "transparent_dlg.h"

#include <algorithm>

#include "skin_defs.h"

BEGIN_MESSAGE_MAP(CTransparentDlg, CDialogEx)
  ON_WM_ERASEBKGND()
  ON_MESSAGE(UM_SKIN_REDRAW, &CTransparentDlg::OnSkinRedraw)
END_MESSAGE_MAP()

CTransparentDlg::CTransparentDlg(UINT nIDTemplate, CWnd* pParentWnd) : CDialogEx(nIDTemplate, pParentWnd) {}

CTransparentDlg::~CTransparentDlg() {
  // The host must not call back into the half-destroyed dialog.
  m_windowlessHost.Clear();
}

bool CTransparentDlg::AddComposedChild(CImageWnd* window) {
  if (window == nullptr ||
      std::find(m_composedChildren.begin(), m_composedChildren.end(), window) != m_composedChildren.end()) {
    return false;
  }
  m_composedChildren.push_back(window);
  return true;
}

CImageControl* CTransparentDlg::AddWindowlessControl(std::unique_ptr<CImageControl> control) {
  if (!control) return nullptr;
  m_windowlessControls.push_back(std::move(control));
  m_windowlessHost.Add(m_windowlessControls.back().get());
  return m_windowlessControls.back().get();
}

void CTransparentDlg::SetBackground(UINT imageId) { m_background = LoadSkinImage(imageId); }

SIZE CTransparentDlg::BackgroundSizeOr(SIZE fallback) const {
  if (m_background == nullptr || !m_background->IsLoaded()) return fallback;
  return SIZE{m_background->Width(), m_background->Height()};
}

void CTransparentDlg::DrawOverlay(Gdiplus::Graphics&) {}

bool CTransparentDlg::MakeSurface() {
  int width = 0;
  int height = 0;
  if (m_background && m_background->IsLoaded()) {
    width = m_background->Width();
    height = m_background->Height();
  } else {
    CRect client;
    GetClientRect(&client);
    width = client.Width();
    height = client.Height();
  }
  return m_surface.Create(width, height + kDropDownMargin);
}

void CTransparentDlg::Compose() {
  if (m_hWnd == nullptr) return;
  if (!m_surface.IsReady() && !MakeSurface()) return;  // the window keeps its last picture
  Gdiplus::Graphics* graphics = m_surface.BeginFrame();
  if (graphics == nullptr) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
  if (m_background && m_background->IsLoaded()) {
    graphics->DrawImage(m_background->Get(), 0, 0, m_background->Width(), m_background->Height());
  }
  for (CImageWnd* child : m_composedChildren) {
    if (child->m_bVisible) child->Draw(*graphics);
  }
  for (const auto& control : m_windowlessControls) control->Draw(*graphics);
  DrawOverlay(*graphics);
  m_surface.Push(m_hWnd, m_blend);
}

LRESULT CTransparentDlg::OnSkinRedraw(WPARAM, LPARAM) {
  Compose();
  return 0;
}

LRESULT CTransparentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_windowlessHost.Count() > 0 && m_windowlessHost.RouteMessage(m_hWnd, message, wParam, lParam)) return 0;
  return CDialogEx::WindowProc(message, wParam, lParam);
}
