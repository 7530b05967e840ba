#include "image_scroll_list.h"

#include <algorithm>
#include <cstring>

#include "layer_kinds.h"
#include "layer_stacking.h"
#include "skin_defs.h"

namespace {

// One layer list exists in the studio; the main window asks about its last drop while it
// handles UM_LAYER_MOVED.
bool g_dropAfterLast = false;

float WidthOf(const SkinImagePtr& image) { return image ? static_cast<float>(image->Width()) : 0.0f; }
float HeightOf(const SkinImagePtr& image) { return image ? static_cast<float>(image->Height()) : 0.0f; }

SkinImagePtr CopyOf(const SkinImagePtr& image) { return image ? LoadSkinImage(image->Id()) : nullptr; }

std::unique_ptr<CImageButton> MakeArrow(SkinImagePtr normal, SkinImagePtr hover, int id, HWND owner,
                                        const skin::FloatRect& where) {
  SkinImagePtr pressed = CopyOf(hover);
  return std::make_unique<CImageButton>(L"", 0, std::move(normal), std::move(hover), std::move(pressed), id, owner,
                                        12.0f, nullptr, where.x, where.y, where.width, where.height, where.x, where.y,
                                        where.width, where.height);
}

// The name up to its terminator, at most length characters.
std::wstring NameOf(const wchar_t* name, int length) {
  if (name == nullptr || length <= 0) return {};
  const wchar_t* end = name;
  while (end - name < length && *end != L'\0') ++end;
  return std::wstring(name, end);
}

void DrawImageAt(Gdiplus::Graphics& graphics, const SkinImagePtr& image, float x, float y) {
  if (!image || !image->IsLoaded()) return;
  graphics.DrawImage(image->Get(), x, y, static_cast<Gdiplus::REAL>(image->Width()),
                     static_cast<Gdiplus::REAL>(image->Height()));
}

}  // namespace

CImageScrollList::CImageScrollList(SkinImagePtr upNormal, SkinImagePtr upHover, SkinImagePtr downNormal,
                                   SkinImagePtr downHover, SkinImagePtr unused1, SkinImagePtr unused2,
                                   SkinImagePtr visibleIcon, SkinImagePtr hiddenIcon, SkinImagePtr row,
                                   SkinImagePtr highlightedRow, HWND owner, float x, float y, float width,
                                   float height)
    : CImageControl(0, owner, x, y, width, height),
      m_unused1(std::move(unused1)),
      m_unused2(std::move(unused2)),
      m_visibleIcon(std::move(visibleIcon)),
      m_hiddenIcon(std::move(hiddenIcon)),
      m_row(std::move(row)),
      m_highlightedRow(std::move(highlightedRow)),
      m_font(MakeSkinFont(kSkinLabelFamily, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel)) {
  skin::ScrollListParts parts;
  parts.control = {x, y, width, height};
  parts.upWidth = WidthOf(upNormal);
  parts.upHeight = HeightOf(upNormal);
  parts.downWidth = WidthOf(downNormal);
  parts.downHeight = HeightOf(downNormal);
  parts.iconWidth = WidthOf(m_hiddenIcon);
  parts.rowWidth = WidthOf(m_row);
  parts.rowHeight = HeightOf(m_row);
  m_layout = skin::ComputeScrollListLayout(parts);
  m_upButton = MakeArrow(std::move(upNormal), std::move(upHover), kUpButtonId, owner, m_layout.up);
  m_downButton = MakeArrow(std::move(downNormal), std::move(downHover), kDownButtonId, owner, m_layout.down);
  RebuildContent();
}

CImageScrollList::~CImageScrollList() {
  m_contentGraphics.reset();  // before the bitmap it draws into
  m_content.reset();
}

bool CImageScrollList::IsDropAfterLast() { return g_dropAfterLast; }

void CImageScrollList::AttachScene(vexlo::SceneList* scene) {
  m_pScene = scene != nullptr ? scene : &m_ownRows;
  m_working = *m_pScene;
  m_rowDrag = m_dropShown = false;
  m_hoverRow = -1;
  RebuildContent();
  RequestRedraw();
}

int CImageScrollList::AddLayerRow(const wchar_t* name, int nameLength, const vexlo::LayerRecord& layer) {
  vexlo::LayerRecord row;
  row.Kind = layer.Kind;
  row.Label = NameOf(name, nameLength);
  row.Visible = 1;
  if (const vexlo::LayerKindRow* kind = vexlo::FindLayerKind(layer.Kind)) {
    std::memcpy(kind->recordIn(row), vexlo::RecordIn(*kind, layer), kind->recordSize);
  }
  vexlo::AddLayerOnTop(*m_pScene, std::move(row));
  RebuildContent();
  RequestRedraw();
  m_working = *m_pScene;
  return static_cast<int>(m_pScene->size());
}

void CImageScrollList::RemoveLayerRow(int id, LayerKind kind) {
  vexlo::RemoveLayer(m_working, kind, id);
  vexlo::RemoveLayer(*m_pScene, kind, id);
  // Indices of a pending drag may point at the removed row.
  m_rowDrag = m_dropShown = false;
  m_dragSource = -1;
  m_hoverRow = -1;
  RebuildContent();
  ScrollDown();
}

int CImageScrollList::RenameLayerRow(const wchar_t* name, int nameLength, int id) {
  const std::wstring label = NameOf(name, nameLength);
  for (auto& row : *m_pScene) {
    if (row.Id == id) row.Label = label;
  }
  for (auto& row : m_working) {
    if (row.Id == id) row.Label = label;
  }
  RebuildContent();
  RequestRedraw();
  return static_cast<int>(m_pScene->size());
}

void CImageScrollList::SelectLayerRow(int id, LayerKind kind) {
  for (auto& row : *m_pScene) row.Selected = (row.Id == id && vexlo::IsKind(row, kind)) ? 1 : 0;
  RequestRedraw();
}

bool CImageScrollList::GetSelectedLayer(vexlo::LayerRecord& destination) const {
  for (const auto& row : *m_pScene) {
    if (row.Selected != 0) {
      destination = row;
      return true;
    }
  }
  return false;
}

void CImageScrollList::ClearRows() {
  m_contentGraphics.reset();
  m_content.reset();
  m_contentHeight = 0;
  m_visibleFraction = 1;
  m_scrollPosition = 0;
  m_hoverRow = -1;
  SetThumbHeightFromFraction();
  PlaceThumbFromScroll();
  RequestRedraw();
}

void CImageScrollList::RebuildContent() {
  m_contentGraphics.reset();
  m_content.reset();
  const int rows = static_cast<int>(m_pScene->size());
  m_contentHeight = skin::ContentHeight(m_layout, rows);
  if (rows > 0) {
    // An empty list keeps no bitmap at all: there is no picture of height 0.
    m_content = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(m_layout.view.width),
                                                  static_cast<INT>(m_contentHeight), PixelFormat32bppARGB);
    if (m_content->GetLastStatus() == Gdiplus::Ok) {
      m_contentGraphics = std::make_unique<Gdiplus::Graphics>(m_content.get());
    } else {
      m_content.reset();
    }
  }
  m_visibleFraction = skin::VisibleFraction(m_layout.view.height, m_contentHeight);
  if (m_visibleFraction >= 1.0f) m_scrollPosition = 0;
  if (m_hoverRow >= rows) m_hoverRow = -1;
  SetThumbHeightFromFraction();
  PlaceThumbFromScroll();
}

void CImageScrollList::SetThumbHeightFromFraction() {
  m_thumb.x = m_layout.thumbX;
  m_thumb.width = m_layout.thumbWidth;
  m_thumb.height = skin::ThumbHeight(m_layout, m_visibleFraction);
}

void CImageScrollList::PlaceThumbFromScroll() {
  m_thumb.y = skin::ThumbTopFromScroll(m_scrollPosition, m_layout.ThumbUpperLimit(),
                                       m_layout.ThumbLowerLimit(m_thumb.height));
}

void CImageScrollList::ScrollBy(int direction) {
  m_scrollPosition = skin::SteppedScroll(m_scrollPosition, direction, m_layout.RowPitch(), m_contentHeight,
                                         m_layout.view.height);
  PlaceThumbFromScroll();
  RequestRedraw();
}

void CImageScrollList::ScrollUp() { ScrollBy(-1); }
void CImageScrollList::ScrollDown() { ScrollBy(+1); }

void CImageScrollList::SetThumbColor(Gdiplus::ARGB color) { m_thumbColor = color; }

bool CImageScrollList::ThumbColorIs(Gdiplus::ARGB color) const {
  return (m_thumbColor & 0x00FFFFFF) == (color & 0x00FFFFFF);
}

float CImageScrollList::ContentYOf(float ownerY) const {
  return skin::ContentOffset(m_contentHeight, m_layout.view.height, m_scrollPosition) + (ownerY - m_layout.view.y);
}

int CImageScrollList::HandleMouse(UINT message, float x, float y) {
  if (IsDisabled()) return 0;
  const bool inView = m_layout.view.Contains(x, y);
  const float cx = x - m_layout.view.x;
  const float cy = ContentYOf(y);

  if (m_rowDrag && inView) {
    m_dropTarget = skin::FindDropTarget(m_layout, static_cast<int>(m_working.size()), cx, cy);
    m_dropShown = true;
    RequestRedraw();
    if (message == WM_LBUTTONUP) {
      m_dropShown = false;
      m_rowDrag = false;
      FinishRowDrag();
      RequestRedraw();
      return 1;
    }
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) return 1;  // the drag keeps the pointer
  }

  if (inView) {
    if (message == WM_LBUTTONDOWN) return HandleViewPress(cx, cy);
    if (message == WM_LBUTTONDBLCLK) {
      ::SendMessageW(m_hOwner, UM_LAYER_OPEN, 0, 0);
      return 1;
    }
    if (!m_rowDrag) {
      const int row = skin::RowAt(m_layout, static_cast<int>(m_pScene->size()), cx, cy);
      if (row != m_hoverRow) {
        m_hoverRow = row;
        RequestRedraw();
      }
      if (row >= 0) return 1;
    }
  } else if (m_hoverRow != -1) {
    m_hoverRow = -1;
    RequestRedraw();
  }

  if (HandleThumb(message, x, y)) return 1;
  const int up = m_upButton->HandleMouse(message, x, y);
  const int down = m_downButton->HandleMouse(message, x, y);
  return (up != 0 || down != 0) ? 1 : 0;
}

int CImageScrollList::HandleViewPress(float cx, float cy) {
  const int rows = static_cast<int>(m_pScene->size());
  bool eyeClicked = false;
  for (int i = 0; i < rows; ++i) {
    if (!skin::EyeIconRect(m_layout, i).Contains(cx, cy)) continue;
    auto& row = (*m_pScene)[static_cast<size_t>(i)];
    row.Visible = row.Visible != 0 ? 0 : 1;
    eyeClicked = true;
    ::SendMessageW(m_hOwner, UM_LAYER_VISIBILITY, static_cast<WPARAM>(row.Id), row.Visible);
    break;
  }
  if (!eyeClicked) {
    // An eye click only switches visibility; the selection stays as it was.
    for (int i = 0; i < rows; ++i) {
      (*m_pScene)[static_cast<size_t>(i)].Selected = skin::RowRect(m_layout, i).Contains(cx, cy) ? 1 : 0;
    }
    m_working = *m_pScene;
    const int row = skin::RowAt(m_layout, static_cast<int>(m_working.size()), cx, cy);
    m_rowDrag = row >= 0;
    m_dropShown = false;
    m_dragSource = row;
    m_dropTarget = {row, false};
  }
  ::SendMessageW(m_hOwner, UM_LAYER_SELECTED, 0, 0);
  RequestRedraw();
  return 1;
}

void CImageScrollList::FinishRowDrag() {
  const skin::DropTarget target = m_dropTarget;
  const int source = m_dragSource;
  m_dragSource = -1;
  const int rows = static_cast<int>(m_working.size());
  if (!target.Valid() || source < 0 || source >= rows || target.index >= rows) return;
  if (target.index == source && !target.afterLast) return;  // dropped on itself
  const int32_t targetId = m_working[static_cast<size_t>(target.index)].Id;
  const int32_t sourceId = m_working[static_cast<size_t>(source)].Id;
  g_dropAfterLast = target.afterLast;
  // The owner sees the ids from before the move.
  ::SendMessageW(m_hOwner, UM_LAYER_MOVED, static_cast<WPARAM>(targetId), static_cast<LPARAM>(sourceId));
  // The owner may have changed the rows meanwhile: move by ids in the scene as it is now.
  m_working = *m_pScene;
  if (!skin::MoveLayerRow(m_working, targetId, sourceId, target.afterLast, m_layout.RowPitch())) return;
  *m_pScene = m_working;
}

int CImageScrollList::HandleThumb(UINT message, float x, float y) {
  const bool inThumb = m_thumb.Contains(x, y);
  if (m_thumbDragging && message == WM_MOUSEMOVE) {
    // The drag follows the pointer wherever it goes until the release.
    const float upper = m_layout.ThumbUpperLimit();
    const float lower = std::max(upper, m_layout.ThumbLowerLimit(m_thumb.height));
    m_thumb.y = std::clamp(m_thumb.y + (y - m_lastY), upper, lower);
    m_scrollPosition = skin::ScrollFromThumbTop(m_thumb.y, upper, lower, m_visibleFraction);
    m_lastX = x;
    m_lastY = y;
    RequestRedraw();
    return 1;
  }
  if (inThumb) {
    switch (message) {
      case WM_MOUSEMOVE:
        if (!ThumbColorIs(kThumbHover)) {
          SetThumbColor(kThumbHover);
          RequestRedraw();
        }
        break;
      case WM_LBUTTONDOWN:
        m_thumbDragging = true;
        m_lastX = x;
        m_lastY = y;
        SetThumbColor(kThumbPressed);
        RequestRedraw();
        break;
      case WM_LBUTTONUP:
        SetThumbColor(kThumbNormal);
        if (m_thumbDragging) m_thumbDragging = false;
        RequestRedraw();
        break;
      default:
        break;
    }
    return 1;
  }
  if (message == WM_LBUTTONUP && m_thumbDragging) {
    m_thumbDragging = false;
    SetThumbColor(kThumbNormal);
    RequestRedraw();
    return 1;
  }
  if (ThumbColorIs(kThumbHover)) {
    SetThumbColor(kThumbNormal);
    RequestRedraw();
  }
  return 0;
}

int CImageScrollList::ResetState() {
  int changed = 0;
  if (m_hoverRow != -1) {
    m_hoverRow = -1;
    changed = 1;
  }
  m_thumbDragging = false;
  if (!ThumbColorIs(kThumbNormal)) {
    SetThumbColor(kThumbNormal);
    changed = 1;
  }
  changed |= m_upButton->ResetState();
  changed |= m_downButton->ResetState();
  return changed;
}

void CImageScrollList::DrawRows() {
  if (!m_contentGraphics) return;
  Gdiplus::Graphics& g = *m_contentGraphics;
  g.Clear(Gdiplus::Color(0, 0, 0, 0));
  const float iconWidth = m_layout.iconWidth;
  for (size_t i = 0; i < m_pScene->size(); ++i) {
    auto& row = (*m_pScene)[i];
    const skin::FloatRect rect = skin::RowRect(m_layout, static_cast<int>(i));
    const bool highlighted = static_cast<int>(i) == m_hoverRow || row.Selected != 0;
    DrawImageAt(g, highlighted ? m_highlightedRow : m_row, rect.x, rect.y);
    DrawImageAt(g, row.Visible != 0 ? m_visibleIcon : m_hiddenIcon, 0, rect.y);
    g.DrawString(row.Label.c_str(), static_cast<INT>(row.Label.size()), m_font.get(),
                 Gdiplus::PointF(iconWidth + 4, rect.y), &m_brush);
    row.Row = LayerRect{rect.x, rect.y, rect.width, rect.height};
  }
}

void CImageScrollList::Draw(Gdiplus::Graphics& graphics) {
  m_upButton->Draw(graphics);
  m_downButton->Draw(graphics);
  Gdiplus::Pen thumbPen(Gdiplus::Color(m_thumbColor), 1.0f);
  graphics.DrawRectangle(&thumbPen, m_thumb.x, m_thumb.y, m_thumb.width, m_thumb.height);
  DrawRows();
  if (!m_content) return;
  const float offset = skin::ContentOffset(m_contentHeight, m_layout.view.height, m_scrollPosition);
  const float shown = std::min(m_layout.view.height, m_contentHeight - offset);
  if (!(shown > 0)) return;
  graphics.DrawImage(m_content.get(), Gdiplus::RectF(m_layout.view.x, m_layout.view.y, m_layout.view.width, shown),
                     0, offset, m_layout.view.width, shown, Gdiplus::UnitPixel);
}

void CImageScrollList::DrawDropMarker(Gdiplus::Graphics& graphics) {
  if (!m_dropShown || !m_dropTarget.Valid()) return;
  const float contentY = skin::DropMarkerContentY(m_layout, static_cast<int>(m_working.size()), m_dropTarget);
  const float y = m_layout.view.y + contentY -
                  skin::ContentOffset(m_contentHeight, m_layout.view.height, m_scrollPosition);
  Gdiplus::Pen pen(Gdiplus::Color(kDropMarkerColor), 1.0f);
  graphics.DrawLine(&pen, m_layout.view.x, y, m_layout.view.x + m_layout.rowWidth + 15, y);
}
