#include "video_frame.h"

// These members call nothing, not even the C runtime's memset or memmove: a module that was
// mapped without its start-up (a program loaded as a library, whose imports are then left
// unbound) can still run them. The pragma keeps the compiler from turning the loops below
// back into library calls.
#pragma GCC optimize("no-tree-loop-distribute-patterns")

CVideoFrameForm::CVideoFrameForm() : Width(0), Height(0), Pitch(0), BytesPerPixel(4) {}

CVideoFrameForm& CVideoFrameForm::operator=(const CVideoFrameForm& other) {
  Width = other.Width;
  Height = other.Height;
  Pitch = other.Pitch;
  BytesPerPixel = other.BytesPerPixel;
  return *this;
}

bool CVideoFrameForm::IsFrameFormInit() const {
  return Width > 0 && Height > 0 && Pitch > 0 && BytesPerPixel > 0;
}

int32_t CVideoFrameForm::get_SizeBytes() const {
  // Computed wide so that a damaged form wraps instead of overflowing.
  return static_cast<int32_t>(static_cast<int64_t>(Pitch) * Height);
}

CVideoFrame::CVideoFrame() {
  for (uint8_t& b : LibraryArea) b = 0;
}

CVideoFrame::~CVideoFrame() {}

CVideoFrame& CVideoFrame::operator=(const CVideoFrame& other) {
  if (this != &other) {
    Form = other.Form;
    for (size_t i = 0; i < sizeof(LibraryArea); ++i) LibraryArea[i] = other.LibraryArea[i];
  }
  return *this;
}

bool CVideoFrame::IsValidFrame(const uint8_t* pixels) const { return pixels != nullptr; }
