#pragma once
// A real gamefeed process (tools/gamefeed) beside the test: it fills the shared game pixels
// with the picture its arguments ask for, as a hooked game does, until it is told to stop or
// its time-out passes. The test links vexlo_shared.

#include <windows.h>

#include <memory>
#include <string>

#include "child_process.h"
#include "named_objects.h"

namespace vexlo::test {

class GameFeedProcess {
 public:
  GameFeedProcess() = default;
  GameFeedProcess(const GameFeedProcess&) = delete;
  GameFeedProcess& operator=(const GameFeedProcess&) = delete;
  ~GameFeedProcess() {
    if (process_) Stop();
  }

  // Starts it with PICTURE, its picture arguments ("--solid 102030", "--pattern"); it ends by
  // itself after TIMEOUTMS. True once it says the first frame is there.
  bool Start(const std::wstring& picture, DWORD timeoutMs) {
    process_ = std::make_unique<ChildProcess>(
        L"gamefeed.exe", picture + L" --ready-event " + readyName_ + L" --stop-event " +
                             stopName_ + L" --timeout " + std::to_wstring(timeoutMs));
    return process_->Started() && WaitForSingleObject(ready_.Get(), 15000) == WAIT_OBJECT_0;
  }
  // Tells it to stop; its exit code, or STILL_ACTIVE when it has not ended.
  DWORD Stop() {
    SetEvent(stop_.Get());
    return process_ ? process_->Wait(15000) : STILL_ACTIVE;
  }

 private:
  std::wstring readyName_ = UniqueName(L"gamefeed_ready");
  std::wstring stopName_ = UniqueName(L"gamefeed_stop");
  vexlo::UniqueHandle ready_{vexlo::CreateOrOpenEvent(readyName_.c_str())};
  vexlo::UniqueHandle stop_{vexlo::CreateOrOpenEvent(stopName_.c_str())};
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace vexlo::test
