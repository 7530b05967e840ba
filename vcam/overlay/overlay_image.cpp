#include "overlay_image.h"

#include <vfw.h>

#include <algorithm>
#include <cstring>

#include "overlay_gdi.h"
#include "overlay_rules.h"

namespace vcam {

namespace {

// The picture at the pre-scaled size, drawn over black: transparent parts stay black.
HBITMAP MakePrescaledCopy(Gdiplus::Bitmap& picture, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  std::memset(bits, 0, static_cast<size_t>(size.cx) * size.cy * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc) {
    HGDIOBJ original = SelectObject(dc, bitmap);
    {
      Gdiplus::Graphics graphics(dc);
      graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, size.cx, size.cy));
    }
    GdiFlush();
    SelectObject(dc, original);
    DeleteDC(dc);
  }
  return bitmap;
}

// The picture at its own size on opaque black, as a packed bottom-up DIB.
std::vector<uint8_t> MakeFullSizeCopy(Gdiplus::Bitmap& picture) {
  HBITMAP bitmap = nullptr;
  if (picture.GetHBITMAP(Gdiplus::Color(0xFF000000), &bitmap) != Gdiplus::Ok || !bitmap) {
    return {};
  }
  std::vector<uint8_t> packed;
  BITMAP shape{};
  if (GetObjectW(bitmap, sizeof shape, &shape) == sizeof shape && shape.bmWidth > 0 &&
      shape.bmHeight > 0) {
    const int bitCount = shape.bmBitsPixel * shape.bmPlanes;
    const size_t colours = bitCount <= 8 ? (size_t{1} << bitCount) : 0;
    const size_t stride = ((static_cast<size_t>(shape.bmWidth) * bitCount + 31) / 32) * 4;
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    packed.resize(headerBytes + stride * shape.bmHeight);
    auto* info = reinterpret_cast<BITMAPINFO*>(packed.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = shape.bmWidth;
    info->bmiHeader.biHeight = shape.bmHeight;  // bottom-up
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = static_cast<DWORD>(stride * shape.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, shape.bmHeight, packed.data() + headerBytes,
                               info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != shape.bmHeight) packed.clear();
  }
  DeleteObject(bitmap);
  return packed;
}

}  // namespace

CImageLayer::CImageLayer(const ImageLayerInfo& record)
    : m_placement(record.Placement),
      m_addedWidth(record.Placement.Width),
      m_addedHeight(record.Placement.Height) {
  wchar_t path[kMaxPathChars + 1] = {};
  std::memcpy(path, record.Path, sizeof record.Path);
  // Decoded once: both copies come from the same bitmap, which is not kept, so the file is
  // not held open while the layer lives.
  Gdiplus::Bitmap picture(path);
  if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0 ||
      picture.GetHeight() == 0) {
    return;  // an unreadable picture: the layer draws nothing but its selection frame
  }
  m_fullSize = MakeFullSizeCopy(picture);
  if (m_fullSize.empty()) return;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(m_fullSize.data());
  const size_t colours = info->bmiHeader.biBitCount <= 8 ? (size_t{1} << info->bmiHeader.biBitCount) : 0;
  m_fullSizeBits = m_fullSize.data() + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  m_prescaledSize = PrescaledSize(m_placement.Width, m_placement.Height);
  m_prescaled = MakePrescaledCopy(picture, m_prescaledSize);
  if (!m_prescaled) m_prescaledSize = SIZE{0, 0};
}

CImageLayer::~CImageLayer() {
  ReleaseScaledCopy();
  if (m_prescaled) DeleteObject(m_prescaled);
}

void CImageLayer::DrawPixelExact(const LayerDrawContext& context) const {
  if (!m_prescaled) return;
  // At pictures larger than the reference the placement reaches past the copy: only the
  // copy itself is drawn.
  const int32_t width = std::min<int32_t>(FractionToPixels(m_placement.Width, context.width),
                                          m_prescaledSize.cx);
  const int32_t height = std::min<int32_t>(
      FractionToPixels(m_placement.Height, context.height), m_prescaledSize.cy);
  if (width <= 0 || height <= 0) return;
  HDC dc = CreateCompatibleDC(context.canvasDc);
  if (!dc) return;
  HGDIOBJ original = SelectObject(dc, m_prescaled);
  BitBlt(context.canvasDc, FractionToPixels(m_placement.Left, context.width),
         FractionToPixels(m_placement.Top, context.height), width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, original);
  DeleteDC(dc);
}

void CImageLayer::ReleaseScaledCopy() {
  if (m_scaledDc) {
    if (m_scaledOriginal) SelectObject(m_scaledDc, m_scaledOriginal);
    DeleteDC(m_scaledDc);
  }
  if (m_scaledBitmap) DeleteObject(m_scaledBitmap);
  m_scaledDc = nullptr;
  m_scaledBitmap = nullptr;
  m_scaledOriginal = nullptr;
  m_scaledSize = SIZE{0, 0};
}

bool CImageLayer::MakeScaledCopy(HDC canvas, int32_t width, int32_t height) {
  ReleaseScaledCopy();
  HDRAWDIB drawDib = DrawDibOpen();
  if (!drawDib) return false;
  m_scaledDc = CreateCompatibleDC(canvas);
  m_scaledBitmap = m_scaledDc ? CreateCompatibleBitmap(canvas, width, height) : nullptr;
  if (m_scaledBitmap) m_scaledOriginal = SelectObject(m_scaledDc, m_scaledBitmap);
  bool made = false;
  if (m_scaledOriginal) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(m_fullSize.data());
    made = DrawDibDraw(drawDib, m_scaledDc, 0, 0, width, height,
                       const_cast<BITMAPINFOHEADER*>(header), const_cast<BYTE*>(m_fullSizeBits),
                       0, 0, header->biWidth, header->biHeight, 0) != FALSE;
    GdiFlush();
  }
  DrawDibClose(drawDib);
  if (!made) {
    ReleaseScaledCopy();
    return false;
  }
  m_scaledSize = SIZE{width, height};
  return true;
}

void CImageLayer::DrawScaled(const LayerDrawContext& context) {
  if (m_fullSize.empty()) return;
  const int32_t width = FractionToPixels(m_placement.Width, context.width);
  const int32_t height = FractionToPixels(m_placement.Height, context.height);
  if (width <= 0 || height <= 0) return;
  if ((!m_scaledDc || m_scaledSize.cx != width || m_scaledSize.cy != height) &&
      !MakeScaledCopy(context.canvasDc, width, height)) {
    return;
  }
  BitBlt(context.canvasDc, FractionToPixels(m_placement.Left, context.width),
         FractionToPixels(m_placement.Top, context.height), width, height, m_scaledDc, 0, 0,
         SRCCOPY);
}

void CImageLayer::Draw(const LayerDrawContext& context, bool selected) {
  MutexHold hold(context.captureLock);
  if (context.canvasDc) {
    if (ImageKeepsAddedSize(m_placement.Width, m_placement.Height, m_addedWidth,
                            m_addedHeight)) {
      DrawPixelExact(context);
    } else {
      DrawScaled(context);
    }
  }
  DrawSelectionFrame(context, selected,
                     SelectionFrameRect(m_placement, context.width, context.height));
}

std::unique_ptr<LayerContent> MakeImageLayer(const ImageLayerInfo& record) {
  return std::make_unique<CImageLayer>(record);
}

}  // namespace vcam
