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
constexpr float kButtonFontSize = 12;
}  // namespace

BEGIN_MESSAGE_MAP(CNoticeDlg, CTransparentDlg)
  ON_WM_CREATE()
  ON_MESSAGE(UM_SKIN_CLICK, &CNoticeDlg::OnSkinClick)
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(NoticeTexts texts, CWnd* pParentWnd)
    : CTransparentDlg(IDD_NOTICE, pParentWnd), m_texts(std::move(texts)) {}

int CNoticeDlg::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_CHANNEL_BACKGROUND);
  const struct {
    CImageStatic2* label;
    const std::wstring& text;
    float points;
    Gdiplus::ARGB colour;
  } labels[] = {{&m_title, m_texts.title, 12, kTitleColour},
                {&m_heading, m_texts.heading, 11, kHeadingColour},
                {&m_text, m_texts.text, 9, kTextColour}};
  for (const auto& l : labels) {
    l.label->SetText(l.text.c_str());
    l.label->SetFont(l.points);
    l.label->SetColor(l.colour);
    AddComposedChild(l.label);
  }
  return 0;
}

void CNoticeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_NOTICE_TITLE, m_title);
  DDX_Control(pDX, IDC_NOTICE_HEADING, m_heading);
  DDX_Control(pDX, IDC_NOTICE_TEXT, m_text);
}

void CNoticeDlg::AddButton(int id, const std::wstring& caption, const RECT& rect) {
  const auto x = static_cast<float>(rect.left), y = static_cast<float>(rect.top);
  const auto width = static_cast<float>(rect.right - rect.left), height = static_cast<float>(rect.bottom - rect.top);
  AddWindowlessControl(std::make_unique<CImageButton>(
      caption.c_str(), static_cast<int>(caption.size()), LoadSkinImage(IDB_POPUP_ITEM_NORMAL),
      LoadSkinImage(IDB_POPUP_ITEM_HOVER), LoadSkinImage(IDB_POPUP_ITEM_PRESSED), id, m_hWnd, kButtonFontSize,
      nullptr, x, y, width, height, x + 10, y + 4, width - 12, height - 4));
}

BOOL CNoticeDlg::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  const SIZE size = BackgroundSizeOr(kBackgroundSize);
  // Centred on the primary screen's work area, like the main window.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, work.left + (work.right - work.left - size.cx) / 2,
                 work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy, 0);
  // The labels' window texts are what they show, for whoever reads the window rather than
  // its picture.
  const std::pair<CImageStatic2*, RECT> places[] = {
      {&m_title, kTitleRect}, {&m_heading, kHeadingRect}, {&m_text, kTextRect}};
  for (const auto& [label, rect] : places) {
    label->MoveWindow(&rect);
    ::SetWindowTextW(label->m_hWnd, label->Text());
  }
  AddButton(kActionButtonId, m_texts.action, kActionRect);
  AddButton(kContinueButtonId, L"Continue", kContinueRect);
  Compose();
  return TRUE;
}

LRESULT CNoticeDlg::OnSkinClick(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kActionButtonId) EndDialog(static_cast<int>(kActionChosen));
  if (static_cast<int>(id) == kContinueButtonId) EndDialog(static_cast<int>(kContinued));
  return 0;
}
