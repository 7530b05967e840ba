#pragma once
// A test against a 640 x 360 vcam_host that the test starts with the "Current Profile" it
// names (a file that does not exist gives an empty scene), sends scene commands to, and has
// stopped cleanly after it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "command_channel.h"
#include "hosted_camera.h"

namespace composertest {

class HostedSceneTest : public testing::Test {
 protected:
  // PROGRAM: the host's file when not vcam_host.exe itself (a renamed copy).
  void StartHost(const std::wstring& currentProfile, const std::wstring& program = L"") {
    ASSERT_TRUE(profile_.Set(currentProfile));
    host_ = std::make_unique<HostedCamera>(L"--width 640 --height 360", program);
    ASSERT_TRUE(host_->Ready()) << "vcam_host did not start";
  }
  void StartEmpty() { StartHost(folder_.File(L"no_such_profile.pro")); }
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->Stop(), 0u) << "vcam_host did not stop cleanly";
    }
    host_.reset();
  }

  CurrentProfileValue profile_;  // restored last
  ScratchFolder folder_;
  vexlo::CommandSender sender_;
  std::unique_ptr<HostedCamera> host_;
};

}  // namespace composertest
