#include "image_placement_rules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "picture_decoder.h"

namespace vexlo::dialogs {

namespace {
constexpr double kPreviewWidth = 940.0;
constexpr double kPreviewHeight = 529.0;
constexpr float kLargeSide = 0.6f;
constexpr float kNewImageCorner = 0.2f;
}  // namespace

std::optional<LayerRect> NewImagePlacement(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  float fw = static_cast<float>(width / kPreviewWidth);
  float fh = static_cast<float>(height / kPreviewHeight);
  const double aspect = static_cast<double>(fh) / static_cast<double>(fw);
  if (fw > 1.0f) {
    fw = kLargeSide;
    fh = static_cast<float>(aspect * kLargeSide);
  }
  if (fh > 1.0f) {
    fh = kLargeSide;
    fw = static_cast<float>(kLargeSide / aspect);
  }
  return LayerRect{kNewImageCorner, kNewImageCorner, fw, fh};
}

std::wstring PictureTooLargeMessage(uint32_t width, uint32_t height) {
  return L"This picture is " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
         L" pixels, too large to be shown. Pictures can be at most " +
         std::to_wstring(picture::kMaxSide) + L" pixels on a side and " +
         std::to_wstring(picture::kMaxPixels / 1'000'000) +
         L" megapixels: make it smaller in a picture editor and choose it again.";
}

PreparedImagePath PrepareImagePath(const std::wstring& typed) {
  const std::wstring path(typed.c_str());  // up to the first zero
  if (path.empty()) return {ImagePathStatus::Empty, {}};
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {ImagePathStatus::Invalid, {}};
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  const DWORD written =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (written == 0 || written >= buffer.size()) return {ImagePathStatus::Invalid, {}};
  std::wstring full(buffer.data(), written);
  if (full.size() > kMaxImagePathChars) return {ImagePathStatus::TooLong, std::move(full)};
  return {ImagePathStatus::Ready, std::move(full)};
}

ImageLayerInfo BuildImageRecord(const std::wstring& fullPath, const LayerRect& placement) {
  ImageLayerInfo record{};
  const size_t chars = std::min(fullPath.size(), kMaxImagePathChars);
  std::copy_n(fullPath.data(), chars, record.Path);
  record.Placement = placement;
  return record;
}

}  // namespace vexlo::dialogs
