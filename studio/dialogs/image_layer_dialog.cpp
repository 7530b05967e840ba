#include "image_layer_dialog.h"

#include <initializer_list>
#include <memory>
#include <optional>

#include "image_placement_rules.h"
#include "picture_decoder.h"
#include "resource.h"
#include "send_failure_text.h"
#include "skin_ids.h"
#include "skinned_dialog_support.h"

using namespace vexlo::dialogs;

namespace {
constexpr int kImageBackgroundWidth = 386;
constexpr int kImageBackgroundHeight = 128;
}  // namespace

BEGIN_MESSAGE_MAP(CAddImageSkin, CTransparentDlg)
  ON_WM_CREATE()
  ON_WM_NCHITTEST()
  ON_BN_CLICKED(IDC_BROWSE, &CAddImageSkin::OnBrowseClicked)
  ON_BN_CLICKED(IDC_DIALOG_CLOSE, &CAddImageSkin::OnCancel)
END_MESSAGE_MAP()

CAddImageSkin::CAddImageSkin(CWnd* pParentWnd, vexlo::CommandSender& sender)
    : CTransparentDlg(IDD_ADD_IMAGE, pParentWnd), m_sender(sender) {}

int CAddImageSkin::OnCreate(LPCREATESTRUCT) {
  SetBackground(IDB_IMAGE_DIALOG_BACKGROUND);
  m_close.LoadImages(IDB_DIALOG_CLOSE_NORMAL, IDB_DIALOG_CLOSE_HOVER, IDB_DIALOG_CLOSE_PRESSED);
  m_ok.LoadImages(IDB_DIALOG_OK_NORMAL, IDB_DIALOG_OK_HOVER, IDB_DIALOG_OK_PRESSED);
  m_cancel.LoadImages(IDB_DIALOG_CANCEL_NORMAL, IDB_DIALOG_CANCEL_HOVER, IDB_DIALOG_CANCEL_PRESSED);
  m_pathField.LoadImages();
  m_browse.LoadImages(IDB_BROWSE_NORMAL, IDB_BROWSE_HOVER, IDB_BROWSE_PRESSED);
  for (CImageWnd* child : std::initializer_list<CImageWnd*>{&m_close, &m_ok, &m_cancel, &m_pathField, &m_browse}) AddComposedChild(child);
  return 0;
}

void CAddImageSkin::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_DIALOG_CLOSE, m_close);
  DDX_Control(pDX, IDOK, m_ok);
  DDX_Control(pDX, IDCANCEL, m_cancel);
  DDX_Control(pDX, IDC_IMG_EDIT, m_pathField);
  DDX_Control(pDX, IDC_BROWSE, m_browse);
}

BOOL CAddImageSkin::OnInitDialog() {
  CTransparentDlg::OnInitDialog();
  PlaceSkinnedDialog(*this, m_pParentWnd, kOffsetFromParent,
                     BackgroundSizeOr(SIZE{kImageBackgroundWidth, kImageBackgroundHeight}));
  const std::pair<CImageWnd*, RECT> places[] = {{&m_close, kCloseRect},
                                                {&m_ok, kOkRect},
                                                {&m_cancel, kCancelRect},
                                                {&m_pathField, kPathRect},
                                                {&m_browse, kBrowseRect}};
  for (const auto& [control, rect] : places) control->MoveWindow(&rect);
  m_pathField.EnableWindow(FALSE);
  Compose();
  return TRUE;
}

void CAddImageSkin::OnBrowseClicked() {
  EnableWindow(FALSE);
  // Explorer style, no filter, no default extension, no initial name; the main window owns it.
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY, nullptr, AfxGetMainWnd());
  const INT_PTR answer = chooser.DoModal();
  EnableWindow(TRUE);
  if (answer == IDOK) {
    const std::wstring path = chooser.GetPathName();
    m_pathField.SetText(path.c_str(), static_cast<int>(path.size()));
    m_pathField.EnableWindow(TRUE);
    Compose();
  }
  ::SetForegroundWindow(m_hWnd);
}

void CAddImageSkin::OnOK() {
  const PreparedImagePath path = PrepareImagePath(m_pathField.GetText());
  if (path.status == ImagePathStatus::TooLong) {
    ShowDialogMessage(m_hWnd, kImagePathTooLongMessage);
    return;
  }
  // Only the size is needed here, read from the file's header: the virtual camera decodes
  // the picture. An empty or unusable path cannot be read either.
  const vexlo::picture::SizeResult picture = path.status == ImagePathStatus::Ready
                                                 ? vexlo::picture::ReadPictureSize(path.fullPath)
                                                 : vexlo::picture::SizeResult{};
  if (picture.status == vexlo::picture::ReadStatus::TooLarge) {
    ShowDialogMessage(m_hWnd, PictureTooLargeMessage(picture.size.width, picture.size.height).c_str());
    return;
  }
  const std::optional<LayerRect> placement =
      picture.status == vexlo::picture::ReadStatus::Ok
          ? NewImagePlacement(static_cast<int>(picture.size.width), static_cast<int>(picture.size.height))
          : std::nullopt;
  if (!placement) {
    ShowDialogMessage(m_hWnd, kUnsupportedImageMessage);
    return;
  }
  ImageLayerInfo record = BuildImageRecord(path.fullPath, *placement);
  int32_t id = -1;
  const vexlo::SendStatus status = m_sender.SendAdd(LayerCommand::AddImage, record, &id);
  if (status != vexlo::SendStatus::Sent) {
    if (vexlo::IsUnansweredAdd(status) && m_onUnansweredAdd) m_onUnansweredAdd();
    ShowDialogMessage(m_hWnd, SendFailureMessage(status));
    return;
  }
  m_sent = record;
  m_newLayerId = id;
  EndDialog(IDOK);
}

void CAddImageSkin::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CAddImageSkin::OnNcHitTest(CPoint point) { return DragAnywhereHitTest(m_hWnd, point, Default()); }

INT_PTR RunImageLayerDialog(CWnd* parent, vexlo::CommandSender& sender, int32_t* newId,
                            ImageLayerInfo* record, std::function<void()> onUnansweredAdd) {
  CAddImageSkin dialog(parent, sender);
  dialog.m_onUnansweredAdd = std::move(onUnansweredAdd);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    if (newId != nullptr) *newId = dialog.NewLayerId();
    if (record != nullptr) *record = dialog.SentRecord();
  }
  return result;
}
