#include "fake_dlg.h"

#include <objidl.h>
#include <gdiplus.h>

namespace {

// The veil over the snapshot: black-grey at alpha 60 of 255.
const Gdiplus::Color kVeil(60, 20, 20, 20);

BITMAPINFO ScreenPictureInfo(SIZE screen) {
  BITMAPINFO info{};
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = screen.cx;
  header.biHeight = screen.cy;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = DWORD(screen.cx) * DWORD(screen.cy) * 4;
  return info;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFakeDlg, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CFakeDlg::CFakeDlg(RECT* result, CWnd* parent) : CDialogEx(IDD, parent), m_result(result) {}

CFakeDlg::~CFakeDlg() {
  // The pictures are plain GDI and need GDI+ for nothing: they go first, GDI+ after them.
  m_work.Reset();
  m_snapshot.Reset();
}

BOOL CFakeDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Every selection starts afresh, whatever the last one left behind.
  m_drag.Reset();
  m_screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  TakeSnapshot();
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, m_screen.cx, m_screen.cy, SWP_SHOWWINDOW);
  Invalidate(FALSE);
  return TRUE;
}

void CFakeDlg::TakeSnapshot() {
  // Without a picture the dialog still opens: the selection works on a blank window.
  vexlo::win::WindowDc screen(nullptr);
  if (!screen || m_screen.cx <= 0 || m_screen.cy <= 0) return;
  const BITMAPINFO info = ScreenPictureInfo(m_screen);
  if (!m_snapshot.CreateDib(info, screen.Get()) || !m_work.CreateDib(info, screen.Get())) {
    m_snapshot.Reset();
    m_work.Reset();
    return;
  }
  BitBlt(m_snapshot.Dc(), 0, 0, m_screen.cx, m_screen.cy, screen.Get(), 0, 0, SRCCOPY);
  RebuildWorkPicture();
}

void CFakeDlg::RebuildWorkPicture() {
  if (!m_work || !m_snapshot) return;
  BitBlt(m_work.Dc(), 0, 0, m_screen.cx, m_screen.cy, m_snapshot.Dc(), 0, 0, SRCCOPY);
  {
    Gdiplus::Graphics graphics(m_work.Dc());
    Gdiplus::SolidBrush veil(kVeil);
    graphics.FillRectangle(&veil, 0, 0, m_screen.cx, m_screen.cy);
  }
  const RECT shown = m_drag.Shown();
  if (!vexlo::region::IsEmptyRegion(shown)) {
    BitBlt(m_work.Dc(), shown.left, shown.top, shown.right - shown.left,
           shown.bottom - shown.top, m_snapshot.Dc(), shown.left, shown.top, SRCCOPY);
  }
}

void CFakeDlg::ShowWorkPicture() {
  if (!m_work) return;
  vexlo::win::WindowDc window(m_hWnd);
  if (!window) return;
  BitBlt(window.Get(), 0, 0, m_screen.cx, m_screen.cy, m_work.Dc(), 0, 0, SRCCOPY);
}

void CFakeDlg::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (dc && m_work) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    BitBlt(dc, 0, 0, client.right, client.bottom, m_work.Dc(), 0, 0, SRCCOPY);
  }
  ::EndPaint(m_hWnd, &paint);
}

BOOL CFakeDlg::OnEraseBkgnd(HDC) {
  // The work picture covers the whole window; erasing first would only flicker.
  return m_work ? TRUE : FALSE;
}

void CFakeDlg::OnLButtonDown(UINT, CPoint point) {
  ::SetCapture(m_hWnd);
  m_drag.Press(point);
  RebuildWorkPicture();
  ShowWorkPicture();
}

void CFakeDlg::OnMouseMove(UINT flags, CPoint point) {
  m_drag.Move(point, (flags & MK_LBUTTON) != 0);
  RebuildWorkPicture();
  ShowWorkPicture();
}

void CFakeDlg::OnLButtonUp(UINT, CPoint point) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  const std::optional<RECT> region = m_drag.Release(point);
  if (!region) return;  // the press was not ours
  if (vexlo::region::IsEmptyRegion(*region)) {
    // A plain click chose nothing.
    EndDialog(IDCANCEL);
    return;
  }
  if (m_result) *m_result = *region;
  EndDialog(IDOK);
}
