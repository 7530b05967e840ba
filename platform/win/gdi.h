#pragma once
// Owning types for device contexts: a window's DC (GetDC / ReleaseDC) and a memory DC with a
// bitmap selected into it (the original bitmap is selected back before either is deleted).

#include <windows.h>

#include <cstddef>
#include <utility>

#include "dib_stride.h"
#include "scoped_handle.h"

namespace vexlo::win {

// The header of an uncompressed DIB of WIDTH x HEIGHT at BITCOUNT bits a pixel; a negative
// HEIGHT makes it top-down.
inline BITMAPINFO DibInfo(LONG width, LONG height, WORD bitCount) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// GetDC of a window (null: the screen); released on destruction.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory DC compatible with a DC (null: the screen) and the bitmap it draws into.
//
//   MemoryDc canvas;
//   void* bits = canvas.CreateDib(info);     // or canvas.Select(CreateCompatibleBitmap(...))
//   if (!bits) return;                       // nothing was made, nothing is held
//   PatBlt(canvas.Dc(), ...);
class MemoryDc {
 public:
  MemoryDc() = default;
  MemoryDc(MemoryDc&& other) noexcept { Swap(other); }
  MemoryDc& operator=(MemoryDc&& other) noexcept {
    if (this != &other) {
      Reset();
      Swap(other);
    }
    return *this;
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() { Reset(); }

  // Makes a DIB section of INFO selected into a new DC compatible with COMPATIBLE; returns
  // its bits, or null (and holds nothing) when the DC or the bitmap cannot be made.
  void* CreateDib(const BITMAPINFO& info, HDC compatible = nullptr) {
    Reset();
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !Select(UniqueBitmap(bitmap), compatible)) return nullptr;
    return bits;
  }

  // Takes BITMAP and selects it into a new DC compatible with COMPATIBLE. False (and holds
  // nothing) when the bitmap is null or the DC cannot be made.
  bool Select(UniqueBitmap bitmap, HDC compatible = nullptr) {
    Reset();
    if (!bitmap) return false;
    HDC dc = CreateCompatibleDC(compatible);
    if (!dc) return false;
    HGDIOBJ original = SelectObject(dc, bitmap.Get());
    if (!original || original == HGDI_ERROR) {
      DeleteDC(dc);
      return false;
    }
    dc_ = dc;
    original_ = original;
    bitmap_ = std::move(bitmap);
    return true;
  }

  // Selects the original bitmap back, then deletes the DC and the bitmap.
  void Reset() {
    if (dc_) {
      SelectObject(dc_, original_);
      DeleteDC(dc_);
    }
    dc_ = nullptr;
    original_ = nullptr;
    bitmap_.Reset();
  }

  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_.Get(); }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  void Swap(MemoryDc& other) noexcept {
    std::swap(dc_, other.dc_);
    std::swap(original_, other.original_);
    std::swap(bitmap_, other.bitmap_);
  }

  HDC dc_ = nullptr;
  HGDIOBJ original_ = nullptr;
  UniqueBitmap bitmap_;
};

// Selects an object into a DC for a scope and selects the previous one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace vexlo::win
