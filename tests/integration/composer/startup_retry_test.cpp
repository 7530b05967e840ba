// The composer's start-up when the game pixel memory cannot be created: the start-up runs
// once (one command receiver, the profile loaded once), and each later pin construction
// tries again only CVideoFrame::CreateSharedPixel until it succeeds.
//
// The filters live in this test's own process (created from the module's class factory),
// so the test calls the module's scene export directly. The pixel memory is made to fail
// by a mapping of that name whose header is damaged, repaired later by the test.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "com_environment.h"
#include "command_channel.h"
#include "hosted_camera.h"
#include "named_objects.h"
#include "profile_io.h"
#include "vcam_test_util.h"
#include "zelt.h"

using namespace composertest;
using Ints = std::vector<int32_t>;

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

int ReceiversOfThisProcess(const vexlo::CommandSender& channel) {
  int count = 0;
  for (const vexlo::CommandReceiverSlot& slot : channel.Block()->Channel.Receivers)
    count += slot.ProcessId == GetCurrentProcessId();
  return count;
}

Ints SceneIds(HMODULE vcam) {
  using Snapshot = LONG(WINAPI*)(int32_t*, LONG, DWORD);
  auto snapshot = reinterpret_cast<Snapshot>(
      reinterpret_cast<void*>(GetProcAddress(vcam, "VcsTestSceneSnapshot")));
  if (!snapshot) return {-100};
  int32_t buffer[1 + 4 * 16] = {};
  const LONG count = snapshot(buffer, 1 + 4 * 16, 2000);
  if (count < 0) return {static_cast<int32_t>(count) - 1000};
  Ints ids;
  for (LONG i = 0; i < count && i < 16; ++i) ids.push_back(buffer[1 + 4 * i]);
  return ids;
}

TEST(ComposerStartUp, WithoutGamePixelMemoryOnlyThatStepIsTriedAgain) {
  // The profile the start-up loads.
  CurrentProfileValue current;
  ScratchFolder folder;
  vexlo::LayerRecord text;
  text.Id = 4;
  text.Kind = 2;
  text.Visible = 1;
  std::wcscpy(text.Text.FaceName, L"Arial");
  text.Text.FontSize = 30;
  text.Text.Placement = {0.1f, 0.8f, 0.5f, 0.1f};
  text.Image.Placement = {0.5f, 0.5f, 0.25f, 0.25f};
  vexlo::LayerRecord image = text;
  image.Id = 1;
  image.Kind = 1;
  const std::wstring profile = folder.File(L"start.pro");
  ASSERT_TRUE(vexlo::WriteProfileFile(profile, {text, image}, L"", CameraLayerInfo{}));
  ASSERT_TRUE(current.Set(profile));

  // A game pixel mapping with a damaged header: CreateSharedPixel refuses it.
  vexlo::SharedMapping pixels = vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGamePixels, 4096);
  ASSERT_TRUE(pixels);
  ASSERT_TRUE(pixels.Created()) << "a game pixel mapping is left over from another process";
  vexlo::SharedMapping frameInfo =
      vexlo::SharedMapping::CreateOrOpen(vexlo::names::kGameFrameInfo, vexlo::kGameFrameInfoSize);
  ASSERT_TRUE(frameInfo);
  const GameFrameInfo* form = frameInfo.As<GameFrameInfo>();

  vexlo::CommandSender channel;
  ASSERT_TRUE(channel.IsOpen());
  ASSERT_EQ(ReceiversOfThisProcess(channel), 0);

  ComPtr<IBaseFilter> first = vcamtest::CreateVcam();
  ASSERT_TRUE(first);
  HMODULE vcam = GetModuleHandleW(L"zelt_vcs.ax");
  ASSERT_TRUE(vcam);
  EXPECT_EQ(form->Form.Width, 0) << "the pixel memory was taken despite its damaged header";
  // The rest of the start-up ran: the worker's receiver is registered, the profile loaded.
  EXPECT_EQ(ReceiversOfThisProcess(channel), 1);
  EXPECT_EQ(SceneIds(vcam), (Ints{4, 1}));

  // Another pin while the header is still damaged: nothing more happens.
  ComPtr<IBaseFilter> second = vcamtest::CreateVcam();
  ASSERT_TRUE(second);
  EXPECT_EQ(form->Form.Width, 0);
  EXPECT_EQ(ReceiversOfThisProcess(channel), 1);
  EXPECT_EQ(SceneIds(vcam), (Ints{4, 1}));

  // Repaired: the next pin's construction takes the pixel memory, and only that.
  GamePixelHeader header{};
  header.Magic = kGamePixelMagic;
  header.HeaderBytes = sizeof header;
  header.Width = 4;
  header.Height = 4;
  header.Pitch = 16;
  header.BytesPerPixel = 4;
  header.MaxFramesPerSecond = 60;
  header.RowAlignment = 4;
  std::memcpy(pixels.View(), &header, sizeof header);
  ComPtr<IBaseFilter> third = vcamtest::CreateVcam();
  ASSERT_TRUE(third);
  EXPECT_EQ(form->Form.Width, 4);
  EXPECT_EQ(form->Form.Height, 4);
  EXPECT_EQ(ReceiversOfThisProcess(channel), 1);
  EXPECT_EQ(SceneIds(vcam), (Ints{4, 1}));

  // The one worker answers commands.
  TextLayerInfo record{};
  std::wcscpy(record.FaceName, L"Arial");
  record.FontSize = 30;
  record.Placement = {0.1f, 0.8f, 0.5f, 0.1f};
  int32_t id = -1;
  EXPECT_EQ(channel.SendAdd(LayerCommand::AddText, record, &id), vexlo::SendStatus::Sent);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(SceneIds(vcam), (Ints{5, 4, 1}));
}

}  // namespace
