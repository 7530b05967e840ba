#include "skin_menu.h"

#include "skin_defs.h"
#include "skin_ids.h"

namespace vexlo::menus {

CSkinMenu::CSkinMenu(UINT templateId, MenuKind kind, CMenuHost& host, POINT offsetFromAnchor)
    : CDialogEx(templateId), m_kind(kind), m_host(host), m_offset(offsetFromAnchor) {}

CSkinMenu::~CSkinMenu() = default;

CImageButton* CSkinMenu::AddItem(int id, const wchar_t* caption, int captionLength, float x, float y, float width,
                                 float height, float fontSize, UINT toggleImage, float captionX, float captionY) {
  SkinImagePtr toggle = toggleImage != 0 ? LoadSkinImage(toggleImage) : nullptr;
  auto item = std::make_unique<CImageButton>(
      caption, captionLength, LoadSkinImage(IDB_POPUP_ITEM_NORMAL), LoadSkinImage(IDB_POPUP_ITEM_HOVER),
      LoadSkinImage(IDB_POPUP_ITEM_PRESSED), id, m_hWnd, fontSize, std::move(toggle), x, y, width, height,
      captionX < 0 ? x : captionX, captionY < 0 ? y : captionY, width, height);
  m_items.push_back(std::move(item));
  m_order.Add(m_items.back().get());
  return m_items.back().get();
}

CImageButton* CSkinMenu::AddMark(int id, UINT image, float x, float y, float width, float height) {
  auto mark = std::make_unique<CImageButton>(L"", 0, LoadSkinImage(image), LoadSkinImage(image), LoadSkinImage(image),
                                             id, m_hWnd, 12, nullptr, x, y, width, height, x, y, width, height);
  mark->SetDisabled(true);
  m_items.push_back(std::move(mark));
  m_order.Add(m_items.back().get());
  return m_items.back().get();
}

BOOL CSkinMenu::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  m_order.Clear();
  m_items.clear();
  m_closed = false;
  m_acting = false;
  CreateItems();
  RECT anchor{};
  ::GetWindowRect(m_host.MenuAnchor(), &anchor);
  ::SetWindowPos(m_hWnd, HWND_TOP, anchor.left + m_offset.x, anchor.top + m_offset.y, m_size.cx, m_size.cy,
                 SWP_NOACTIVATE);
  Compose();
  return TRUE;
}

void CSkinMenu::Compose() {
  if (!IsWindow(m_hWnd) || m_size.cx <= 0 || m_size.cy <= 0) return;
  CLayeredSurface surface;
  if (!surface.Create(m_size.cx, m_size.cy)) return;
  Gdiplus::Graphics* graphics = surface.BeginFrame();
  if (graphics == nullptr) return;
  graphics->SetSmoothingMode(Smoothing());
  for (const auto& item : m_items) item->Draw(*graphics);
  surface.Push(m_hWnd, m_blend);
}

void CSkinMenu::OnItemClicked(int item) {
  if (m_acting || m_closed) return;
  m_acting = true;
  const CImageButton* button = nullptr;
  for (const auto& candidate : m_items)
    if (candidate->GetControlId() == item) button = candidate.get();
  const bool toggled = button != nullptr && button->GetToggleState() != 0;
  // The menu has done its part once an item was chosen: out of the way of what the action
  // opens, with the activation on the main window, which owns what the action opens.
  HandActivationBack();
  ::ShowWindow(m_hWnd, SW_HIDE);
  m_host.OnMenuItem(m_kind, item, toggled);
  m_acting = false;
  Close();
}

void CSkinMenu::Close() {
  if (m_closed) return;
  m_closed = true;
  m_host.OnMenuClosed(m_kind);
  HandActivationBack();
  EndDialog(IDCANCEL);
}

void CSkinMenu::HandActivationBack() {
  // The owner is disabled while the menu runs: when the menu hides, the system would give the
  // activation to whatever window comes next (a hidden menu, the preview, another program),
  // and the main window would neither take keys nor see the next click as an ordinary one.
  // The owner takes it back unless a click gave it to another program.
  const HWND owner = m_host.MenuAnchor();
  if (owner == nullptr || !::IsWindowVisible(owner)) return;
  ::EnableWindow(owner, TRUE);
  const HWND foreground = ::GetForegroundWindow();
  if (foreground == nullptr || ::GetWindowThreadProcessId(foreground, nullptr) == ::GetCurrentThreadId())
    ::SetForegroundWindow(owner);
}

void CSkinMenu::OnCancel() { Close(); }

bool CSkinMenu::IsLateOwnerActivation(HWND activated) const {
  // A click outside the menu, or a switch to another program, takes the activation away
  // and closes the menu. An activation of one of the studio's own windows with no button
  // held is neither: the owner is disabled while the menu runs and no click reached it; it
  // comes from the system finishing an earlier change (under Wine, the late focus event of
  // a window that was active just before this menu opened).
  if (activated == nullptr || ::GetWindowThreadProcessId(activated, nullptr) != ::GetCurrentThreadId()) return false;
  for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    if (::GetKeyState(button) < 0 || ::GetAsyncKeyState(button) < 0) return false;
  return true;
}

BOOL CSkinMenu::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    if (!m_acting) Close();
    return TRUE;
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

LRESULT CSkinMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR: {
      const UINT mouse = HIWORD(lParam);
      if (!m_acting && !m_closed && mouse != 0) {
        HWND under = reinterpret_cast<HWND>(wParam);
        const auto point = CWindowlessHost::PointOfMouseMessage(under != nullptr ? under : m_hWnd, mouse);
        m_order.OfferCursorRequest(mouse, point, false);
      }
      break;
    }
    case UM_SKIN_CLICK:
      OnItemClicked(static_cast<int>(wParam));
      return 0;
    case UM_SKIN_REDRAW:
      Compose();
      return 0;
    case WM_MOUSEMOVE:
      m_leave.Arm(m_hWnd);
      break;
    case WM_MOUSELEAVE:
      m_leave.Left();
      if (m_order.ResetAll()) Compose();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && !m_acting && !m_closed) {
        if (IsLateOwnerActivation(reinterpret_cast<HWND>(lParam))) {
          ::PostMessageW(m_hWnd, kTakeActivationBack, 0, 0);
        } else {
          ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
      }
      break;
    case kTakeActivationBack:
      if (!m_closed && ::IsWindowVisible(m_hWnd)) ::SetActiveWindow(m_hWnd);
      return 0;
    case WM_CLOSE:
      if (!m_acting) Close();
      return 0;
    default:
      break;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

}  // namespace vexlo::menus
