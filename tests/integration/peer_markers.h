#pragma once
// Marks the contract tests and their peer leave in the shared blocks, to show that both
// processes see the same bytes.

#include <cstdint>

#include "contract_objects.h"

inline constexpr uint8_t kTestMark = 0x5A;
inline constexpr uint8_t kPeerMark = 0xA5;

// A mark at the first and at the last byte each side may use of every block.
inline void WriteMarks(const vexlo::ContractObjects& o, uint8_t mark) {
  auto put = [mark](const vexlo::SharedMapping& m, size_t size) {
    auto* bytes = m.As<uint8_t>();
    bytes[0] = mark;
    bytes[size - 1] = static_cast<uint8_t>(mark ^ size);
  };
  put(o.modifyLayer, vexlo::kModifyLayerBlockSize);
  put(o.preview, vexlo::kPreviewMemorySize);
  put(o.camera, vexlo::kCameraInfoSize);
  put(o.gameFrame, vexlo::kGameFrameInfoSize);
}

inline bool HasMarks(const vexlo::ContractObjects& o, uint8_t mark) {
  auto has = [mark](const vexlo::SharedMapping& m, size_t size) {
    const auto* bytes = m.As<uint8_t>();
    return bytes[0] == mark && bytes[size - 1] == static_cast<uint8_t>(mark ^ size);
  };
  return has(o.modifyLayer, vexlo::kModifyLayerBlockSize) &&
         has(o.preview, vexlo::kPreviewMemorySize) && has(o.camera, vexlo::kCameraInfoSize) &&
         has(o.gameFrame, vexlo::kGameFrameInfoSize);
}

inline bool AllCreated(const vexlo::ContractObjects& o) {
  return o.modifyLayer.Created() && o.preview.Created() && o.camera.Created() &&
         o.gameFrame.Created();
}

inline bool AnyCreated(const vexlo::ContractObjects& o) {
  return o.modifyLayer.Created() || o.preview.Created() || o.camera.Created() ||
         o.gameFrame.Created();
}

// FNV-1a, to compare the commands a receiver saw with those sent.
inline uint32_t Fnv1a(const void* data, size_t size) {
  uint32_t hash = 2166136261u;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

inline uint8_t PixelPattern(uint32_t seed, size_t index) {
  return static_cast<uint8_t>((index * 2654435761u + seed) >> 13);
}
