#pragma once
// The scene the benchmark has the virtual camera compose, sent as the studio sends it: layer
// records through the command channel, and for the camera layer the test camera running
// into the camera capture filter, in a camera graph of this process.

#include <windows.h>

#include <string>

#include "bench_figures.h"
#include "camera_graph.h"
#include "command_channel.h"
#include "named_objects.h"

namespace vexlo::tools {

class BenchSceneSender {
 public:
  BenchSceneSender() = default;
  ~BenchSceneSender();
  BenchSceneSender(const BenchSceneSender&) = delete;
  BenchSceneSender& operator=(const BenchSceneSender&) = delete;

  // Clears the camera's scene and adds the layers of SCENE. The camera must exist in this
  // process (its command worker answers the adds). False with a message when a step failed.
  // FULLSCREEN places every layer over the whole picture (the screen region stretched).
  bool Send(BenchScene scene, bool fullScreen, std::wstring* problem);

 private:
  bool WaitForReceiver();
  bool AddImage(bool fullScreen, std::wstring* problem);
  bool AddCamera(bool fullScreen, std::wstring* problem);

  CommandSender sender_;
  devices::CameraGraph cameraGraph_;
  SharedMapping cameraBlock_;
  std::wstring picturePath_;
};

// An 800 x 600 24-bit BMP with a colour gradient; false when it could not be written.
bool WriteGradientPicture(const std::wstring& path);

}  // namespace vexlo::tools
