// Names of video capture devices and which of them the camera list shows.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "camera_devices.h"

namespace vexlo::devices {
namespace {

using Text = std::optional<std::wstring>;

TEST(CameraDeviceRules, DescriptionComesBeforeFriendlyName) {
  struct Case {
    Text description, friendlyName, expected;
  };
  const Case cases[] = {
      {L"USB Video Device", L"Webcam", L"USB Video Device"},
      {std::nullopt, L"Webcam", L"Webcam"},
      {L"", L"Webcam", L"Webcam"},
      {L"USB Video Device", std::nullopt, L"USB Video Device"},
      {std::nullopt, std::nullopt, std::nullopt},
      {L"", L"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceName(c.description, c.friendlyName), c.expected);
}

TEST(CameraDeviceRules, OnlyTheVirtualCameraIsLeftOutAndTheTestIsExact) {
  EXPECT_FALSE(IsListedCamera(L"Vexlo Streaming VirtualCam"));
  EXPECT_TRUE(IsListedCamera(L"Vexlo Test Camera"));
  EXPECT_TRUE(IsListedCamera(L"vexlo streaming virtualcam"));
  EXPECT_TRUE(IsListedCamera(L"Vexlo Streaming VirtualCam 2"));
}

}  // namespace
}  // namespace vexlo::devices
