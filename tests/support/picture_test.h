#pragma once
// A picture test: a 1920 x 1080 vcam_host with an empty scene, started for each test and
// stopped after it, the commands a test sends it and the pictures it reads back from the
// preview block.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "command_channel.h"
#include "hosted_camera.h"

namespace composertest {

class PictureTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    host_ = StartPictureHost(profile_, folder_, preview_, why);
    ASSERT_TRUE(host_) << why;
  }
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->Stop(), 0u);
    }
    host_.reset();
  }

  int32_t AddImage(const wchar_t* name, COLORREF colour, LayerRect placement) {
    const std::wstring path = folder_.File(name);
    EXPECT_TRUE(WriteSolidBitmap(path, 16, 16, colour));
    ImageLayerInfo record{};
    wcscpy(record.Path, path.c_str());
    record.Placement = placement;
    int32_t id = -1;
    const vexlo::SendStatus status = sender_.SendAdd(LayerCommand::AddImage, record, &id);
    EXPECT_EQ(status, vexlo::SendStatus::Sent) << vexlo::ToString(status);
    return id;
  }
  void Send(LayerCommand code, const LayerCommandArgs& args) {
    const vexlo::SendStatus status = sender_.Send(code, args);
    EXPECT_EQ(status, vexlo::SendStatus::Sent) << vexlo::ToString(status);
  }
  // Waits for the colour at (x, y) and reports what was there instead.
  ::testing::AssertionResult Shows(int x, int y, COLORREF colour, DWORD timeoutMs = 5000) {
    if (preview_.WaitFor(x, y, colour, timeoutMs)) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d) shows %06lX, not %06lX", x, y,
                  static_cast<unsigned long>(preview_.At(x, y)),
                  static_cast<unsigned long>(colour));
    return ::testing::AssertionFailure() << text;
  }
  // The colour stays away from (x, y) for a few frames.
  ::testing::AssertionResult NotShown(int x, int y, COLORREF colour) {
    for (int i = 0; i < 10; ++i) {
      if (preview_.At(x, y) == colour) {
        char text[64];
        std::snprintf(text, sizeof text, "(%d, %d) shows %06lX", x, y,
                      static_cast<unsigned long>(colour));
        return ::testing::AssertionFailure() << text;
      }
      Sleep(40);
    }
    return ::testing::AssertionSuccess();
  }

  CurrentProfileValue profile_;
  ScratchFolder folder_;
  Preview preview_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
};


}  // namespace composertest
