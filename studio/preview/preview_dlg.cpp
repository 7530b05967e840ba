#include "preview_dlg.h"

#include "gdi.h"
#include "layer_list_messages.h"
#include "object_names.h"
#include "resource.h"
#include "shared_blocks.h"

using namespace vexlo::preview;

namespace {

constexpr UINT_PTR kRedrawTimer = 0;
constexpr UINT kRedrawMs = 33;

bool IsButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

bool IsButtonMessage(UINT message) {
  return IsButtonPress(message) || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
         message == WM_MBUTTONUP || message == WM_XBUTTONUP;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPreviewDlg, CDialogEx)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPreviewDlg::CPreviewDlg()
    : CDialogEx(IDD_PREVIEW),
      m_sender(kPreviewSendTimeoutMs),
      m_outbox(m_sender) {}

CPreviewDlg::~CPreviewDlg() = default;

BOOL CPreviewDlg::Create(CWnd* owner) {
  m_owner = owner != nullptr ? owner->m_hWnd : nullptr;
  return CDialogEx::Create(IDD_PREVIEW, owner);
}

CameraLayerInfo* CPreviewDlg::CameraBlock() const { return vexlo::studio::SharedBlocks::OfProcess().Camera(); }

BOOL CPreviewDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetTimer(kRedrawTimer, kRedrawMs);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, kPreviewWidth, kPreviewHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  m_size = PreviewSize{client.Width(), client.Height()};
  m_graphics.reset(Gdiplus::Graphics::FromHWND(m_hWnd));
  if (m_graphics && m_graphics->GetLastStatus() != Gdiplus::Ok) m_graphics.reset();
  m_crossCursor = ::LoadCursorW(nullptr, IDC_CROSS);
  return TRUE;
}

void CPreviewDlg::OnDestroy() {
  KillTimer(kRedrawTimer);
  m_hintCanvas.Reset();
  m_graphics.reset();
  m_active = nullptr;
  CDialogEx::OnDestroy();
}

BOOL CPreviewDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

// --- Painting ----------------------------------------------------------------------------

void CPreviewDlg::OnTimer(UINT_PTR id) {
  if (id != kRedrawTimer) {
    CDialogEx::OnTimer(id);
    return;
  }
  RedrawPreview();
  m_outbox.Flush();
}

void CPreviewDlg::OnPaint() {
  PAINTSTRUCT paint;
  ::BeginPaint(m_hWnd, &paint);
  RedrawPreview();
  ::EndPaint(m_hWnd, &paint);
}

BOOL CPreviewDlg::OnEraseBkgnd(HDC) { return TRUE; }  // the picture covers everything

void CPreviewDlg::RedrawPreview() {
  if (!m_graphics) return;
  const PreviewMemory* block = vexlo::studio::SharedBlocks::OfProcess().Preview();
  m_picture.Refresh(block);
  vexlo::win::WindowDc window(m_hWnd);
  if (!window) return;
  if (!ShowsEmptySceneHint()) {
    PaintPicture(window.Get(), block);
    return;
  }
  if (!m_hintCanvas)
    m_hintCanvas.Select(vexlo::win::UniqueBitmap(::CreateCompatibleBitmap(window.Get(), m_size.Width, m_size.Height)),
                        window.Get());
  if (!m_hintCanvas) {
    PaintPicture(window.Get(), block);  // no room for a second copy: the picture alone
    return;
  }
  PaintPicture(m_hintCanvas.Dc(), block);
  PaintHint(m_hintCanvas.Dc());
  ::BitBlt(window.Get(), 0, 0, m_size.Width, m_size.Height, m_hintCanvas.Dc(), 0, 0, SRCCOPY);
}

void CPreviewDlg::PaintPicture(HDC dc, const PreviewMemory* block) {
  if (m_picture.Bitmap()) {
    // GDI stretches the same shared rows the bitmap wraps, described by the header the bitmap
    // was built from: under Wine GDI+ takes well over 100 ms for a 1920 x 1080 picture, more
    // than the 33 ms between two paints, while a half-tone StretchDIBits takes about 13 ms
    // (tests/integration/preview/preview_paint_bench).
    BITMAPINFO info{};
    info.bmiHeader = m_picture.Header();
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, 0, 0, m_size.Width, m_size.Height, 0, 0, info.bmiHeader.biWidth, info.bmiHeader.biHeight,
                    block->Pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    const RECT all{0, 0, m_size.Width, m_size.Height};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
}

void CPreviewDlg::PaintHint(HDC dc) {
  if (!m_hintFont)
    m_hintFont.Reset(::CreateFontW(-22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"Arial"));
  vexlo::win::SelectedObject font(dc, m_hintFont ? static_cast<HGDIOBJ>(m_hintFont.Get()) : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kEmptySceneHintColour);
  RECT all{0, 0, m_size.Width, m_size.Height};
  ::DrawTextW(dc, kEmptySceneHint, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// --- Rectangle operations ----------------------------------------------------------------

void CPreviewDlg::AddPreviewRect(const LayerRect& placement, int32_t id, LayerKind kind,
                                 int32_t visible) {
  ::vexlo::preview::AddPreviewRect(m_rects, placement, id, kind, visible, m_size);
}

void CPreviewDlg::RemovePreviewRect(int32_t id, LayerKind kind) {
  m_active = nullptr;
  m_outbox.DiscardPlacements();
  ::vexlo::preview::RemovePreviewRect(m_rects, id, kind);
}

void CPreviewDlg::RemoveAllPreviewRects() {
  m_active = nullptr;
  m_outbox.DiscardPlacements();
  m_rects.clear();
}

void CPreviewDlg::SelectPreviewRect(LayerKind kind, int32_t id) {
  const int marked = ::vexlo::preview::SelectPreviewRect(m_rects, kind, id);
  for (int i = 0; i < marked; ++i) {
    Post(OutgoingCommand::Make(LayerCommand::SelectLayer, SelectLayerArgs(kind, id)));
  }
}

void CPreviewDlg::MovePreviewRect(int32_t targetId, int32_t movedId, bool toBottom) {
  m_active = nullptr;
  m_outbox.DiscardPlacements();
  ::vexlo::preview::MovePreviewRect(m_rects, targetId, movedId, toBottom);
  RedrawPreview();
}

bool CPreviewDlg::SetPreviewRectVisible(int32_t id, int32_t visible) {
  PreviewRect* rect = FindPreviewRect(m_rects, id);
  if (!rect) return false;
  rect->Visible = visible;
  return true;
}

// --- The mouse ---------------------------------------------------------------------------

void CPreviewDlg::SetAllIdle() {
  for (PreviewRect& rect : m_rects) rect.State = RectState::Idle;
}

void CPreviewDlg::ShowCursorOnce(ShownCursor cursor) {
  if (m_shownCursor == cursor) return;
  m_shownCursor = cursor;
  ::SetCursor(cursor == ShownCursor::Cross ? m_crossCursor : ::LoadCursorW(nullptr, IDC_ARROW));
}

void CPreviewDlg::OnLButtonDown(UINT, CPoint point) {
  const PickResult pick = PickPreviewRect(m_rects, point.x, point.y);
  if (!pick.rect) {
    Default();
    return;
  }
  if (pick.selectsLayer) {
    Post(OutgoingCommand::Make(LayerCommand::SelectLayer,
                               SelectLayerArgs(static_cast<LayerKind>(pick.rect->Kind),
                                               pick.rect->Id)));
  }
  m_active = pick.rect;
  m_lastPointer = point;
  // The preview keeps the pointer until the release, so the drag ends at the release
  // wherever it happens, inside the preview or not.
  ::SetCapture(m_hWnd);
  if (m_owner != nullptr) {
    ::SendMessageW(m_owner, UM_PREVIEW_PICK, static_cast<WPARAM>(pick.rect->Id),
                   static_cast<LPARAM>(pick.rect->Kind));
  }
}

void CPreviewDlg::OnLButtonUp(UINT, CPoint point) {
  // The release is the drag's last step: it takes the layer to the point where the button
  // came up, even when no move reported that point (moves may be merged or missed), and a
  // release after a resize leaves every rectangle idle.
  if (m_active) {
    if (IsInsideClient(point)) FollowWithActive(point, WM_LBUTTONUP);
    if (m_active && IsCorner(m_active->State)) SetAllIdle();
  }
  EndDrag();
}

void CPreviewDlg::EndDrag() {
  m_active = nullptr;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CPreviewDlg::OnCaptureChanged(CWnd*) {
  // Another window took the pointer (a dialog, a menu, the system): the drag is over.
  m_active = nullptr;
}

void CPreviewDlg::OnMouseMove(UINT flags, CPoint point) {
  // The drag follows the point each move carries: by the time a move is handled, the live
  // pointer may already be elsewhere (a busy window handles its input late).
  if (m_active) {
    if ((flags & MK_LBUTTON) == 0) {
      // The button came up where this window did not see it: the drag ends there.
      if (IsCorner(m_active->State)) SetAllIdle();
      EndDrag();
    } else if (!IsInsideClient(point)) {
      m_active->State = RectState::Idle;  // left the preview: the drag freezes, as on leaving
    } else {
      FollowWithActive(point, WM_MOUSEMOVE);
    }
  }
  m_leave.Arm(m_hWnd);
}

bool CPreviewDlg::IsInsideClient(POINT point) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  return ::PtInRect(&client, point) != FALSE;
}

void CPreviewDlg::OnMouseLeave() {
  m_leave.Left();
  // The dragged rectangle stops following the pointer; it stays active until a release.
  if (m_active) m_active->State = RectState::Idle;
}

BOOL CPreviewDlg::OnSetCursor(CWnd*, UINT, UINT message) {
  // Held with the main window (a modal dialog, menu or prompt is open): the mouse message a
  // cursor request carries must not pick or clear anything.
  if (!IsWindowEnabled()) {
    ShowCursorOnce(ShownCursor::Arrow);
    return TRUE;
  }
  if (m_active) {
    // The mouse message this request comes with follows it here and moves the layer with its
    // own point; a request only notices a release that never reached this window.
    if (!IsButtonMessage(message) && ::GetKeyState(VK_LBUTTON) >= 0) {
      if (IsCorner(m_active->State)) SetAllIdle();
      EndDrag();
    }
    return TRUE;
  }
  POINT pointer;
  if (::GetCursorPos(&pointer) && ::ScreenToClient(m_hWnd, &pointer)) CursorFeedback(pointer, message);
  return TRUE;
}

void CPreviewDlg::FollowWithActive(POINT pointer, UINT message) {
  PreviewRect& rect = *m_active;
  const PreviewRect before = rect;
  const bool resizing = IsCorner(rect.State);
  if (!FollowPointer(rect, pointer, m_lastPointer)) return;  // frozen by leaving the preview
  if (resizing && message == WM_LBUTTONUP) {
    ShowCursorOnce(ShownCursor::Arrow);
    SetAllIdle();
  }
  ClampPreviewRect(rect, m_size);
  // A step that changes nothing sends nothing.
  if (rect.Left == before.Left && rect.Top == before.Top && rect.Right == before.Right &&
      rect.Bottom == before.Bottom)
    return;
  PublishPlacement(rect);
}

void CPreviewDlg::CursorFeedback(POINT pointer, UINT message) {
  // Only a press counts: the release that follows a press which merely dropped the local mark
  // must not clear the filter's selection, nor must a cursor update without a mouse message.
  const bool press = IsButtonPress(message);
  for (const PreviewRect& rect : m_rects) {
    if (rect.State != RectState::Moving) continue;
    const bool onCorner = HitCorner(rect, pointer.x, pointer.y) != RectState::Idle;
    ShowCursorOnce(onCorner ? ShownCursor::Cross : ShownCursor::Arrow);
    if (press) SetAllIdle();  // the selection is dropped here only; the next press clears it
    return;
  }
  if (press) Post(OutgoingCommand::Make(LayerCommand::ClearSelection, NoArgs()));
}

void CPreviewDlg::PublishPlacement(const PreviewRect& rect) {
  const PlacementUpdate update = BuildPlacementUpdate(m_scene, rect, CameraBlock(), m_size);
  if (update.Command) Post(*update.Command);
}

void CPreviewDlg::Post(const OutgoingCommand& command) { m_outbox.Post(command); }
