// Hostile records against a camera streaming in another process: vcam_host runs the virtual
// camera while this test plays a sender through the real command block, or leaves a profile
// as "Current Profile" for the camera's start-up. After each record the host must still
// answer, its scene must hold what it should, and a new frame must reach the preview block.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "command_channel.h"
#include "hosted_camera.h"
#include "profile_io.h"

using namespace composertest;
using vexlo::SendStatus;

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;

class HostileRecords : public testing::Test {
 protected:
  void StartHost(const std::wstring& currentProfile) {
    ASSERT_TRUE(profile_.Set(currentProfile));
    ASSERT_TRUE(preview_.IsOpen());
    preview_.Clear();
    host_ = std::make_unique<HostedCamera>(L"--width 640 --height 360");
    ASSERT_TRUE(host_->Ready()) << "vcam_host did not start";
  }
  void StartEmpty() { StartHost(folder_.File(L"no_such_profile.pro")); }
  void TearDown() override {
    if (host_) EXPECT_EQ(host_->Stop(), 0u) << "vcam_host did not stop cleanly";
    host_.reset();
  }

  // A frame composed after this call reaches the preview block (the composer writes the
  // header with every frame, so a cleared header comes back only with a new frame).
  bool NextFrameArrives() {
    preview_.Clear();
    return preview_.WaitForPicture(kWidth, kHeight);
  }

  CurrentProfileValue profile_;  // restored last
  ScratchFolder folder_;
  Preview preview_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
};

// Scaled screen regions many screens wide or tall: the capture must stay within the screen.
ScreenLayerInfo FarReachingScreen(LayerRect source) {
  ScreenLayerInfo record{};
  record.Source = source;
  record.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  record.Scaled = 1;
  return record;
}

const LayerRect kFarReachingSources[] = {
    {0.0f, 0.0f, 18.0f, 0.01f},
    {0.0f, 0.0f, 0.01f, 31.0f},
    {-40.0f, -40.0f, 100.0f, 100.0f},
};

TEST_F(HostileRecords, ScreenRegionsFarBeyondTheScreenLeaveTheCameraStreaming) {
  StartEmpty();
  ASSERT_TRUE(NextFrameArrives());
  int32_t expectedLayers = 0;
  for (const LayerRect& source : kFarReachingSources) {
    SCOPED_TRACE(testing::Message() << "source " << source.Left << ", " << source.Top << ", "
                                    << source.Width << " x " << source.Height);
    ScreenLayerInfo record = FarReachingScreen(source);
    int32_t id = -1;
    ASSERT_EQ(sender_.SendAdd(LayerCommand::AddScreen, record, &id), SendStatus::Sent);
    EXPECT_EQ(id, expectedLayers);
    ++expectedLayers;
    // Two frames: the first may have been composed before the layer was drawn.
    ASSERT_TRUE(NextFrameArrives());
    ASSERT_TRUE(NextFrameArrives());
    EXPECT_EQ(host_->Dump().Result, expectedLayers);
  }
}

TEST_F(HostileRecords, AProfileOfOneFarReachingScreenLeavesTheStartUpStreaming) {
  vexlo::LayerRecord layer;
  layer.Id = 0;
  layer.Kind = static_cast<int32_t>(LayerKind::Screen);
  layer.Visible = 1;
  layer.Screen = FarReachingScreen(kFarReachingSources[0]);
  const std::wstring path = folder_.File(L"far_screen.pro");
  ASSERT_TRUE(vexlo::WriteProfileFile(path, {layer}, L"Camera", CameraLayerInfo{}));
  StartHost(path);
  ASSERT_TRUE(NextFrameArrives());
  ASSERT_TRUE(NextFrameArrives());
  EXPECT_EQ(host_->Dump().Result, 1);
}

}  // namespace
