#pragma once
// Skin images: PNG resources of the custom type "PNG" decoded with GDI+.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <memory>

// A decoded image with the memory block its stream reads from; the block is freed after the
// image. An image that failed to load keeps its error status and draws nothing.
class CSkinImage {
 public:
  CSkinImage(UINT id, HGLOBAL block, std::unique_ptr<Gdiplus::Image> image, Gdiplus::Status status);
  ~CSkinImage();
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;

  UINT Id() const { return m_id; }
  Gdiplus::Status GetStatus() const { return m_status; }
  bool IsLoaded() const { return m_status == Gdiplus::Ok && m_image != nullptr; }
  Gdiplus::Image* Get() const { return IsLoaded() ? m_image.get() : nullptr; }
  int Width() const { return IsLoaded() ? static_cast<int>(m_image->GetWidth()) : 0; }
  int Height() const { return IsLoaded() ? static_cast<int>(m_image->GetHeight()) : 0; }

 private:
  UINT m_id;
  HGLOBAL m_block;
  std::unique_ptr<Gdiplus::Image> m_image;
  Gdiplus::Status m_status;
};

using SkinImagePtr = std::unique_ptr<CSkinImage>;

// Loads the "PNG" resource id of module (null: the program itself). Never null and never
// fails visibly: a missing resource or undecodable data gives an image with an error status.
SkinImagePtr LoadSkinImage(UINT id, HMODULE module = nullptr);

// Draws image stretched to the rectangle; nothing when it is absent or failed to load.
void DrawSkinImage(Gdiplus::Graphics& graphics, const CSkinImage* image, const Gdiplus::RectF& where);
