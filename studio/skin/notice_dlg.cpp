#include "notice_dlg.h"

#include "resource.h"
#include "skin_defs.h"
#include "skin_ids.h"
#include "skin_image.h"

namespace {
constexpr SIZE kBackgroundSize{387, 190};
constexpr Gdiplus::ARGB kTitleColour = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kHeadingColour = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kTextColour = 0xFFB9BEC8;
constexpr wchar_t kContinueCaption[] = L"Continue";

// Where a button's caption goes: inside its picture, clear of the left edge.
RECT CaptionRect(const RECT& button) { return {button.left + 10, button.top + 4, button.right - 2, button.bottom}; }

Gdiplus::RectF ToRectF(const RECT& rect) {
  return {static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
          static_cast<Gdiplus::REAL>(rect.right - rect.left), static_cast<Gdiplus::REAL>(rect.bottom - rect.top)};
}
}  // namespace

BEGIN_MESSAGE_MAP(CNoticeDlg, CTransparentDlg)
  ON_WM_CREATE()
  ON_BN_CLICKED(IDYES, &CNoticeDlg::OnAction)
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(NoticeTexts texts, CWnd* pParentWnd)
    : CTransparentDlg(IDD_NOTICE, pParentWnd), m_texts(std::move(texts)) {}

int CNoticeDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_CHANNEL_BACKGROUND);
  for (CImageWnd* button : {&m_action, &m_continue}) {
    button->LoadImages(IDB_POPUP_ITEM_NORMAL, IDB_POPUP_ITEM_HOVER, IDB_POPUP_ITEM_PRESSED);
    AddComposedChild(button);
  }
  return 0;
}

void CNoticeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDYES, m_action);
  DDX_Control(pDX, IDCANCEL, m_continue);
}

BOOL CNoticeDlg::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  const SIZE size = BackgroundSizeOr(kBackgroundSize);
  // Centred on the primary screen's work area, like the main window.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, work.left + (work.right - work.left - size.cx) / 2,
                 work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy, 0);
  ::SetWindowTextW(m_hWnd, m_texts.title.c_str());
  ::SetDlgItemTextW(m_hWnd, IDC_NOTICE_TITLE, m_texts.title.c_str());
  ::SetDlgItemTextW(m_hWnd, IDC_NOTICE_HEADING, m_texts.heading.c_str());
  ::SetDlgItemTextW(m_hWnd, IDC_NOTICE_TEXT, m_texts.text.c_str());
  ::SetDlgItemTextW(m_hWnd, IDYES, m_texts.action.c_str());
  ::SetDlgItemTextW(m_hWnd, IDCANCEL, kContinueCaption);
  m_action.MoveWindow(&kActionRect);
  m_continue.MoveWindow(&kContinueRect);
  Compose();
  return TRUE;
}

void CNoticeDlg::DrawOverlay(Gdiplus::Graphics& graphics) {
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  const struct {
    std::wstring text;
    float points;
    INT style;
    Gdiplus::ARGB colour;
    RECT rect;
  } texts[] = {{m_texts.title, 12, Gdiplus::FontStyleBold, kTitleColour, kTitleRect},
               {m_texts.heading, 11, Gdiplus::FontStyleRegular, kHeadingColour, kHeadingRect},
               {m_texts.text, 9, Gdiplus::FontStyleRegular, kTextColour, kTextRect},
               {m_texts.action, 9, Gdiplus::FontStyleRegular, kSkinButtonCaptionColor, CaptionRect(kActionRect)},
               {std::wstring(kContinueCaption), 9, Gdiplus::FontStyleRegular, kSkinButtonCaptionColor,
                CaptionRect(kContinueRect)}};
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  for (const auto& t : texts) {
    const std::unique_ptr<Gdiplus::Font> font = MakeSkinFont(kSkinLabelFamily, t.points, t.style, Gdiplus::UnitPoint);
    Gdiplus::SolidBrush brush{Gdiplus::Color(t.colour)};
    graphics.DrawString(t.text.c_str(), static_cast<INT>(t.text.size()), font.get(), ToRectF(t.rect), &format, &brush);
  }
}

