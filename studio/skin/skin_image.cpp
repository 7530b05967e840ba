#include "skin_image.h"

#include <objidl.h>
#include <wrl/client.h>

#include <cstring>

CSkinImage::CSkinImage(UINT id, HGLOBAL block, std::unique_ptr<Gdiplus::Image> image, Gdiplus::Status status)
    : m_id(id), m_block(block), m_image(std::move(image)), m_status(status) {}

CSkinImage::~CSkinImage() {
  m_image.reset();  // the image may still read its stream: it goes before the block
  if (m_block != nullptr) ::GlobalFree(m_block);
}

SkinImagePtr LoadSkinImage(UINT id, HMODULE module) {
  auto failed = [id](HGLOBAL block = nullptr) {
    return std::make_unique<CSkinImage>(id, block, nullptr, Gdiplus::InvalidParameter);
  };
  if (module == nullptr) module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
  if (found == nullptr) return failed();
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return failed();
  // A stream on global memory needs a movable block; the image keeps reading it, so the
  // block is ours to free after the image.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return failed();
  void* target = ::GlobalLock(block);
  if (target == nullptr) return failed(block);
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(block);
  Microsoft::WRL::ComPtr<IStream> stream;
  if (FAILED(::CreateStreamOnHGlobal(block, FALSE, &stream))) return failed(block);
  auto image = std::make_unique<Gdiplus::Image>(stream.Get());
  const Gdiplus::Status status = image->GetLastStatus();
  return std::make_unique<CSkinImage>(id, block, std::move(image), status);
}

void DrawSkinImage(Gdiplus::Graphics& graphics, const CSkinImage* image, const Gdiplus::RectF& where) {
  if (image == nullptr || !image->IsLoaded()) return;
  graphics.DrawImage(image->Get(), where);
}
