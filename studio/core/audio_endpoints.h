#pragma once
// The audio capture endpoints through Windows Core Audio: enabling them all, and muting and
// setting the volume of the microphones or the stereo-mix devices. Every operation joins the
// multithreaded apartment for its own duration. Failures are silent, except the three lines
// that get and set volume print (audio_endpoint_rules.h).

#include <optional>
#include <string>

#include "audio_endpoint_rules.h"

namespace vexlo::audio {

class CaptureEndpoints {
 public:
  // Enables every active or disabled capture endpoint by writing its registry "DeviceState"
  // as 1. Stops at the first endpoint that fails.
  void EnableAll();
  // Mutes or unmutes every active endpoint whose display name is of the class. Stops at the
  // first failure.
  void SetMute(bool mute, EndpointClass cls);
  // The master volume (0 to 1) of the last active endpoint of the class; nothing when none.
  std::optional<float> GetVolume(EndpointClass cls);
  // Sets the master volume of every active endpoint of the class; LEVEL is clamped to 0..1.
  void SetVolume(float level, EndpointClass cls);
  // The friendly name of the last active endpoint of the class; nothing when none. The
  // encoder profile's export names the stereo mix by it.
  std::optional<std::wstring> LastActiveName(EndpointClass cls);

  // The beginning of the name of the last stereo-mix endpoint seen, for the encoder profile.
  const std::wstring& StereoMixName() const { return stereoMixName_; }

 private:
  // Records the stereo-mix name when NAME is of that class; true when it is of CLS.
  bool Classify(const std::wstring& name, EndpointClass cls);
  // APPLY(device, friendly name) for every active endpoint of the class; REPORT prints the
  // failure lines of the volume operations.
  template <class Apply>
  void ForEachActiveOfClass(EndpointClass cls, bool report, Apply apply);

  std::wstring stereoMixName_;
};

}  // namespace vexlo::audio
