#include "picture_reading.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi.h"
#include "layer_records.h"

namespace scenepictures {

COLORREF Frame::At(int x, int y) const {
  if (x < 0 || x >= width_ || y < top_ || y >= top_ + rows_) return CLR_INVALID;
  const uint8_t* p =
      pixels_.data() + static_cast<size_t>(y - top_) * stride_ + static_cast<size_t>(x) * 3;
  return RGB(p[2], p[1], p[0]);
}

PreviewReader::PreviewReader()
    : mapping_(vexlo::SharedMapping::OpenElseCreate(vexlo::names::kPreviewMemory,
                                                    vexlo::kPreviewMemorySize)) {}

Frame PreviewReader::CopyOnce(int top, int rows) const {
  Frame frame;
  if (!mapping_) return frame;
  const PreviewMemory* preview = mapping_.As<PreviewMemory>();
  const BITMAPINFOHEADER header = preview->Header;
  if (header.biBitCount != 24 || header.biWidth <= 0 || header.biHeight <= 0) return frame;
  const int stride = (header.biWidth * 3 + 3) & ~3;
  if (static_cast<size_t>(stride) * header.biHeight > sizeof preview->Pixels) return frame;
  if (rows < 0) rows = header.biHeight;
  if (top < 0 || rows == 0 || top + rows > header.biHeight) return frame;
  frame.width_ = header.biWidth;
  frame.height_ = header.biHeight;
  frame.stride_ = stride;
  frame.top_ = top;
  frame.rows_ = rows;
  frame.pixels_.resize(static_cast<size_t>(stride) * rows);
  // The block is bottom-up: the picture's row y lies at row (height - 1 - y) of the block.
  for (int y = top; y < top + rows; ++y) {
    std::memcpy(frame.pixels_.data() + static_cast<size_t>(y - top) * stride,
                preview->Pixels + static_cast<size_t>(header.biHeight - 1 - y) * stride, stride);
  }
  return frame;
}

Frame PreviewReader::Grab(int top, int rows) const {
  Frame last = CopyOnce(top, rows);
  for (int attempt = 0; attempt < 20; ++attempt) {
    Frame next = CopyOnce(top, rows);
    if (next.width_ == last.width_ && next.height_ == last.height_ &&
        next.pixels_ == last.pixels_) {
      return next;
    }
    last = std::move(next);
  }
  return last;
}

int ColourDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))),
                   std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                   std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
}

RECT BoundingBox(const Frame& frame, const RECT& area,
                 const std::function<bool(COLORREF)>& predicate) {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!predicate(frame.At(x, y))) continue;
      if (!any) {
        box = RECT{x, y, x + 1, y + 1};
        any = true;
      } else {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  }
  return box;
}

int CountPixels(const Frame& frame, const RECT& area,
                const std::function<bool(COLORREF)>& predicate) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += predicate(frame.At(x, y)) ? 1 : 0;
  return count;
}

bool WritePicture(const std::wstring& path, int width, int height,
                  const std::function<COLORREF(int, int)>& colour) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * height);
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<BYTE> pixels(info.biSizeImage, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      BYTE* p = &pixels[static_cast<size_t>(height - 1 - y) * stride + x * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(handle, &file, sizeof file, &written, nullptr) &&
      WriteFile(handle, &info, sizeof info, &written, nullptr) &&
      WriteFile(handle, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
  CloseHandle(handle);
  return ok;
}

TextSize MeasureText(const std::wstring& text, const wchar_t* face, float size, int width,
                     int height) {
  TextSize measured;
  vexlo::win::MemoryDc canvas;
  if (!canvas.CreateDib(vexlo::win::DibInfo(width, height, 24))) return measured;
  Gdiplus::Graphics graphics(canvas.Dc());
  Gdiplus::FontFamily family(face);
  Gdiplus::Font font(&family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  Gdiplus::RectF bounds;
  if (family.GetLastStatus() == Gdiplus::Ok && font.GetLastStatus() == Gdiplus::Ok &&
      graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                             Gdiplus::RectF(0.0f, 0.0f, float(width), float(height)),
                             &bounds) == Gdiplus::Ok) {
    measured = TextSize{bounds.Width, bounds.Height};
  }
  return measured;
}

}  // namespace scenepictures
