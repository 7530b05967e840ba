#include "channel_dialog.h"

#include <shellapi.h>
#include <initializer_list>

#include <cwchar>

#include "resource.h"
#include "settings.h"
#include "skin_defs.h"
#include "skin_ids.h"
#include "skinned_dialog_support.h"

using namespace vexlo::dialogs;
namespace settings = vexlo::settings;

namespace {
constexpr int kChannelBackgroundWidth = 387;
constexpr int kChannelBackgroundHeight = 190;
constexpr Gdiplus::ARGB kTitleColour = 0xFF5F5F5F;
constexpr Gdiplus::ARGB kLabelColour = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kLinkColour = 0xFFE60012;

void OpenPage(const wchar_t* page) {
  if (page != nullptr) ::ShellExecuteW(nullptr, L"open", page, nullptr, nullptr, SW_SHOWNORMAL);
}
}  // namespace

BEGIN_MESSAGE_MAP(CChannel, CTransparentDlg)
  ON_WM_CREATE()
  ON_WM_NCHITTEST()
  ON_WM_SETCURSOR()
  ON_MESSAGE(UM_SKIN_SELCHANGE, &CChannel::OnChannelChosen)
  ON_BN_CLICKED(IDC_DIALOG_CLOSE, &CChannel::OnCancel)
  ON_BN_CLICKED(IDC_CHANNEL_URL_HELP, &CChannel::OnUrlHelpClicked)
  ON_BN_CLICKED(IDC_CHANNEL_KEY_HELP, &CChannel::OnKeyHelpClicked)
END_MESSAGE_MAP()

CChannel::CChannel(CWnd* pParentWnd, ChannelValues& values)
    : CTransparentDlg(IDD_CHANNEL, pParentWnd), m_values(values) {}

int CChannel::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_CHANNEL_BACKGROUND);
  m_close.LoadImages(IDB_DIALOG_CLOSE_NORMAL, IDB_DIALOG_CLOSE_HOVER, IDB_DIALOG_CLOSE_PRESSED);
  m_ok.LoadImages(IDB_DIALOG_OK_NORMAL, IDB_DIALOG_OK_HOVER, IDB_DIALOG_OK_PRESSED);
  m_cancel.LoadImages(IDB_DIALOG_CANCEL_NORMAL, IDB_DIALOG_CANCEL_HOVER, IDB_DIALOG_CANCEL_PRESSED);
  m_channelBox.SetImages(IDB_FONT_COMBO_NORMAL, IDB_FONT_COMBO_HOVER, IDB_FONT_COMBO_PRESSED, IDB_FONT_COMBO_DISABLED,
                         IDB_FONT_COMBO_LIST, IDB_FONT_COMBO_ROW_HIGHLIGHT);
  m_urlEdit.LoadImages();
  m_keyEdit.LoadImages();
  const struct {
    CImageStatic2* label;
    const wchar_t* text;
    float points;
    Gdiplus::ARGB colour;
    int mode;
  } labels[] = {
      {&m_title, L"Channel", 16, kTitleColour, CImageStatic2::kModePlain},
      {&m_serverLabel, L"Flash Media Server:", 12, kLabelColour, CImageStatic2::kModePlain},
      {&m_urlLabel, L"FMS URL:", 12, kLabelColour, CImageStatic2::kModePlain},
      {&m_urlHelp, L"How to get FME URL?", 10, kLinkColour, CImageStatic2::kModeLink},
      {&m_keyLabel, kStreamKeyCaption, 12, kLabelColour, CImageStatic2::kModePlain},
      {&m_keyHelp, L"How to get Stream Key?", 10, kLinkColour, CImageStatic2::kModeLink},
  };
  for (const auto& l : labels) {
    l.label->SetText(l.text);
    l.label->SetFont(l.points);
    l.label->SetColor(l.colour);
    l.label->m_nMode = l.mode;
  }
  // The channel list last: open, it is drawn over the fields below it.
  for (CImageWnd* child : std::initializer_list<CImageWnd*>{&m_close, static_cast<CImageWnd*>(&m_title), static_cast<CImageWnd*>(&m_serverLabel),
                           static_cast<CImageWnd*>(&m_urlLabel), static_cast<CImageWnd*>(&m_urlHelp),
                           static_cast<CImageWnd*>(&m_urlEdit), static_cast<CImageWnd*>(&m_keyLabel),
                           static_cast<CImageWnd*>(&m_keyHelp), static_cast<CImageWnd*>(&m_keyEdit), &m_ok, &m_cancel,
                           static_cast<CImageWnd*>(&m_channelBox)}) {
    AddComposedChild(child);
  }
  return 0;
}

void CChannel::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_DIALOG_CLOSE, m_close);
  DDX_Control(pDX, IDC_CHANNEL_TITLE, m_title);
  DDX_Control(pDX, IDC_CHANNEL_SERVER_LABEL, m_serverLabel);
  DDX_Control(pDX, IDC_CHANNEL_COMBOX, m_channelBox);
  DDX_Control(pDX, IDC_CHANNEL_URL_LABEL, m_urlLabel);
  DDX_Control(pDX, IDC_CHANNEL_URL_HELP, m_urlHelp);
  DDX_Control(pDX, IDC_CHANNEL_URL_EDIT, m_urlEdit);
  DDX_Control(pDX, IDC_CHANNEL_KEY_LABEL, m_keyLabel);
  DDX_Control(pDX, IDC_CHANNEL_KEY_HELP, m_keyHelp);
  DDX_Control(pDX, IDC_CHANNEL_KEY_EDIT, m_keyEdit);
  DDX_Control(pDX, IDOK, m_ok);
  DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CChannel::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  PlaceSkinnedDialog(*this, m_pParentWnd, kOffsetFromParent,
                     BackgroundSizeOr(SIZE{kChannelBackgroundWidth, kChannelBackgroundHeight}));
  const std::pair<CImageWnd*, RECT> places[] = {
      {&m_close, kCloseRect},       {&m_title, kTitleRect},     {&m_serverLabel, kServerLabelRect},
      {&m_channelBox, kChannelBoxRect}, {&m_urlLabel, kUrlLabelRect}, {&m_urlHelp, kUrlHelpRect},
      {&m_urlEdit, kUrlEditRect},   {&m_keyLabel, kKeyLabelRect}, {&m_keyHelp, kKeyHelpRect},
      {&m_keyEdit, kKeyEditRect},   {&m_ok, kOkRect},           {&m_cancel, kCancelRect}};
  for (const auto& [control, rect] : places) control->MoveWindow(&rect);
  m_channelBox.SetGeometry(kChannelBox.cx, kChannelBox.cy);
  for (const wchar_t* item : kChannelItems) m_channelBox.AddString(item, static_cast<int>(wcslen(item)) + 1);
  LoadStoredValues();
  // Selecting the item tells this dialog, which then shows the channel.
  const Channel stored = ChannelFromSetting(settings::ChannelSetting());
  m_channelBox.SetCurSel(ItemOf(stored));
  SelectChannel(stored);
  return TRUE;
}

void CChannel::LoadStoredValues() {
  // Each value only when it can be read: otherwise the main window's value stays.
  if (auto key = settings::StoredChannelKey(Channel::Twitch)) m_values.twitchKey = *key;
  if (auto url = settings::StoredChannelUrl(Channel::UStream)) m_values.ustreamUrl = *url;
  if (auto key = settings::StoredChannelKey(Channel::UStream)) m_values.ustreamKey = *key;
  if (auto url = settings::StoredChannelUrl(Channel::Customize)) m_values.customizeUrl = *url;
  if (auto key = settings::StoredChannelKey(Channel::Customize)) m_values.customizeKey = *key;
}

void CChannel::SelectChannel(Channel channel) {
  m_channel = channel;
  const std::wstring url = UrlShown(channel, m_values);
  const std::wstring key = KeyShown(channel, m_values);
  m_urlEdit.SetText(url.c_str(), static_cast<int>(url.size()));
  m_keyEdit.SetText(key.c_str(), static_cast<int>(key.size()));
  // Every state is set on every switch: a channel never inherits the last one's.
  const ChannelView view = ViewOf(channel);
  m_urlEdit.EnableWindow(view.urlEditEnabled ? TRUE : FALSE);
  m_keyEdit.EnableWindow(view.keyEditEnabled ? TRUE : FALSE);
  ShowComposedChild(m_urlHelp, view.urlHelpShown);
  ShowComposedChild(m_keyHelp, view.keyHelpShown);
  Compose();
}

void CChannel::OnOK() {
  const std::wstring typedUrl = m_urlEdit.GetText();
  const std::wstring key = m_keyEdit.GetText();
  const ChannelTextCheck check = CheckChannelTexts(typedUrl, key);
  if (check != ChannelTextCheck::Storable) {
    ShowDialogMessage(m_hWnd, MessageFor(check));
    return;
  }
  settings::StoreChannel(m_channel);
  const std::wstring url = m_channel == Channel::Twitch ? std::wstring(settings::kTwitchIngestUrl) : typedUrl;
  settings::StoreChannelUrl(m_channel, url);
  settings::StoreChannelKey(m_channel, key);  // protected; never written in the clear
  ApplyChannelOk(m_channel, url, key, m_values);
  EndDialog(IDOK);
}

void CChannel::OnCancel() { EndDialog(IDCANCEL); }

void CChannel::OnUrlHelpClicked() { OpenPage(UrlHelpPage(m_channel)); }

void CChannel::OnKeyHelpClicked() { OpenPage(KeyHelpPage(m_channel)); }

LRESULT CChannel::OnNcHitTest(CPoint point) { return DragAnywhereHitTest(m_hWnd, point, Default()); }

LRESULT CChannel::OnChannelChosen(WPARAM, LPARAM) {
  // The stored values of the chosen channel, never what was typed for another one.
  SelectChannel(ChannelFromItem(m_channelBox.GetCurSel()));
  return 0;
}

BOOL CChannel::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // A press anywhere but on the channel list closes it.
  if (message == WM_LBUTTONDOWN && (window == nullptr || window->m_hWnd != m_channelBox.m_hWnd) &&
      m_channelBox.IsOpen()) {
    m_channelBox.Close();
    Compose();
  }
  return CTransparentDlg::OnSetCursor(window, hitTest, message);
}

INT_PTR RunChannelDialog(CWnd* parent, ChannelValues& values) {
  CChannel dialog(parent, values);
  return dialog.DoModal();
}
