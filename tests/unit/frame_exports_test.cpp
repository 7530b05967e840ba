// The frame-record members, called through the exports of each deliverable, as a module
// built against the shared declaration binds to them.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#if defined(__i386__)
#define MEMBER_CALL __attribute__((thiscall))
#else
#define MEMBER_CALL
#endif

namespace {

using Construct = void(MEMBER_CALL*)(void*);
using Destroy = void(MEMBER_CALL*)(void*);
using Assign = void*(MEMBER_CALL*)(void*, const void*);
using IsFormInit = bool(MEMBER_CALL*)(const void*);
using SizeBytes = int32_t(MEMBER_CALL*)(const void*);
using IsValid = bool(MEMBER_CALL*)(const void*, const uint8_t*);

struct FrameExports {
  Construct formConstruct;
  Assign formAssign;
  IsFormInit isFrameFormInit;
  SizeBytes getSizeBytes;
  Construct frameConstruct;
  Destroy frameDestroy;
  Assign frameAssign;
  IsValid isValidFrame;
};

template <class F>
F Find(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

FrameExports Bind(HMODULE module) {
  return {Find<Construct>(module, "_ZN15CVideoFrameFormC1Ev"),
          Find<Assign>(module, "_ZN15CVideoFrameFormaSERKS_"),
          Find<IsFormInit>(module, "_ZNK15CVideoFrameForm15IsFrameFormInitEv"),
          Find<SizeBytes>(module, "_ZNK15CVideoFrameForm13get_SizeBytesEv"),
          Find<Construct>(module, "_ZN11CVideoFrameC1Ev"),
          Find<Destroy>(module, "_ZN11CVideoFrameD1Ev"),
          Find<Assign>(module, "_ZN11CVideoFrameaSERKS_"),
          Find<IsValid>(module, "_ZNK11CVideoFrame12IsValidFrameEPKh")};
}

struct RawForm {
  int32_t width, height, pitch, bytesPerPixel;
};
struct RawFrame {
  RawForm form;
  uint8_t area[256];
};

class FrameExportsTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(FrameExportsTest, BehaveAsTheRecordsPromise) {
  HMODULE module = LoadLibraryW(GetParam());
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  const FrameExports f = Bind(module);
  ASSERT_TRUE(f.formConstruct && f.formAssign && f.isFrameFormInit && f.getSizeBytes &&
              f.frameConstruct && f.frameDestroy && f.frameAssign && f.isValidFrame);

  RawForm form;
  std::memset(&form, 0xCC, sizeof(form));
  f.formConstruct(&form);
  EXPECT_EQ(form.width, 0);
  EXPECT_EQ(form.height, 0);
  EXPECT_EQ(form.pitch, 0);
  EXPECT_EQ(form.bytesPerPixel, 4);
  EXPECT_FALSE(f.isFrameFormInit(&form));
  EXPECT_EQ(f.getSizeBytes(&form), 0);

  const RawForm full{1920, 1080, 7680, 4};
  EXPECT_EQ(f.formAssign(&form, &full), &form);
  EXPECT_EQ(std::memcmp(&form, &full, sizeof(form)), 0);
  EXPECT_TRUE(f.isFrameFormInit(&form));
  EXPECT_EQ(f.getSizeBytes(&form), 8294400);

  // Every field must be above zero, compared as signed.
  const RawForm notInit[] = {{0, 1080, 7680, 4}, {1920, -1, 7680, 4}, {1920, 1080, 0, 4},
                             {1920, 1080, 7680, 0}, {-1920, 1080, 7680, 4}};
  for (const RawForm& r : notInit) EXPECT_FALSE(f.isFrameFormInit(&r)) << r.width << "," << r.height;

  RawFrame frame;
  std::memset(&frame, 0xCC, sizeof(frame));
  f.frameConstruct(&frame);
  EXPECT_EQ(frame.form.width, 0);
  EXPECT_EQ(frame.form.bytesPerPixel, 4);
  for (uint8_t b : frame.area) ASSERT_EQ(b, 0);
  EXPECT_FALSE(f.isValidFrame(&frame, nullptr));
  const uint8_t pixel = 0;
  EXPECT_TRUE(f.isValidFrame(&frame, &pixel));

  RawFrame source;
  source.form = full;
  for (int i = 0; i < 256; ++i) source.area[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(f.frameAssign(&frame, &source), &frame);
  EXPECT_EQ(std::memcmp(&frame, &source, sizeof(frame)), 0);
  f.frameDestroy(&frame);
  EXPECT_EQ(std::memcmp(&frame, &source, sizeof(frame)), 0) << "the destructor does nothing";
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FrameExportsTest,
                         testing::Values(L"VexloStreaming.exe", L"zelt_vcs.ax", L"voidrend.ax"));

}  // namespace
