// The Direct3D probes against the real d3d9, dxgi and d3d11 of this system. Where a device
// can be made the offsets must point into the module; where it cannot (a display without
// 3D), the offsets must stay as they were.

#include <gtest/gtest.h>

#include <cstdio>

#include "scene_layer.h"
#include "zelt.h"

namespace {

struct Offsets {
  int32_t devicePresent, swapChainPresent, deviceReset, dxgiPresent;
  bool operator==(const Offsets&) const = default;
};

Offsets Read() {
  return {sg_Shared.D3D9DevicePresentOffset, sg_Shared.D3D9SwapChainPresentOffset,
          sg_Shared.D3D9DeviceResetOffset, sg_Shared.DxgiSwapChainPresentOffset};
}

void Write(const Offsets& o) {
  sg_Shared.D3D9DevicePresentOffset = o.devicePresent;
  sg_Shared.D3D9SwapChainPresentOffset = o.swapChainPresent;
  sg_Shared.D3D9DeviceResetOffset = o.deviceReset;
  sg_Shared.DxgiSwapChainPresentOffset = o.dxgiPresent;
}

constexpr Offsets kSentinel = {0x11111111, 0x22222222, 0x33333333, 0x44444444};

// The probes run inside a process that holds the virtual camera, which the game-capture hook
// leaves alone. This one holds it too: a hook that an earlier program installed (Wine keeps
// global hooks alive after their installer ends) would otherwise take this process, with
// its Direct3D module, for a game and patch the very methods the probes measure.
const HMODULE g_heldCamera = LoadLibraryW(L"zelt_vcs.ax");

// Puts the sentinels in and the previous values back afterwards (the state is shared).
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Read();
    Write(kSentinel);
  }
  void TearDown() override { Write(saved_); }

 private:
  Offsets saved_{};
};

// Bytes of a loaded module's image, from its PE header.
int64_t ImageSize(HMODULE module) {
  auto* base = reinterpret_cast<const uint8_t*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

bool InsideImage(int32_t offset, HMODULE module) {
  return offset > 0 && offset < ImageSize(module);
}

TEST_F(ProbeTest, TheProcessHoldsTheCameraModuleAsTheCamerasOwnProcessDoes) {
  ASSERT_NE(g_heldCamera, nullptr);
}

TEST_F(ProbeTest, ModulesWithoutTheEntryPointsPublishNothing) {
  EXPECT_FALSE(vcam::ProbeDirect3D9(nullptr));
  EXPECT_FALSE(vcam::ProbeDxgi(nullptr));
  HMODULE kernel = GetModuleHandleW(L"kernel32");
  EXPECT_FALSE(vcam::ProbeDirect3D9(kernel));  // no Direct3DCreate9
  EXPECT_EQ(Read(), kSentinel);
}

TEST_F(ProbeTest, Direct3D9PublishesOffsetsInsideTheModuleOrNothing) {
  HMODULE d3d9 = LoadLibraryW(L"d3d9");
  ASSERT_NE(d3d9, nullptr);
  const bool published = vcam::ProbeDirect3D9(d3d9);
  const Offsets after = Read();
  std::printf("Direct3D 9 probe: %s (present %d, swap chain present %d, reset %d)\n",
              published ? "published" : "no device", after.devicePresent,
              after.swapChainPresent, after.deviceReset);
  if (published) {
    EXPECT_TRUE(InsideImage(after.devicePresent, d3d9));
    EXPECT_TRUE(InsideImage(after.deviceReset, d3d9));
    EXPECT_NE(after.devicePresent, after.deviceReset);
    EXPECT_TRUE(after.swapChainPresent == kSentinel.swapChainPresent ||
                InsideImage(after.swapChainPresent, d3d9));
  } else {
    EXPECT_EQ(after, kSentinel);
  }
  EXPECT_EQ(after.dxgiPresent, kSentinel.dxgiPresent);
  FreeLibrary(d3d9);
}

TEST_F(ProbeTest, DxgiPublishesAnOffsetInsideTheModuleOrNothing) {
  HMODULE dxgi = LoadLibraryW(L"dxgi");
  ASSERT_NE(dxgi, nullptr);
  const bool published = vcam::ProbeDxgi(dxgi);
  const Offsets after = Read();
  std::printf("DXGI probe: %s (swap chain present %d)\n", published ? "published" : "no device",
              after.dxgiPresent);
  if (published) {
    EXPECT_TRUE(InsideImage(after.dxgiPresent, dxgi));
  } else {
    EXPECT_EQ(after.dxgiPresent, kSentinel.dxgiPresent);
  }
  const Offsets d3d9Part = {after.devicePresent, after.swapChainPresent, after.deviceReset,
                            kSentinel.dxgiPresent};
  EXPECT_EQ(d3d9Part, kSentinel);
  FreeLibrary(dxgi);
}

}  // namespace
