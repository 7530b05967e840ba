#pragma once
// What vcam_host.exe (tools/vcam_host) shares with the programs that start it: the exit codes
// and the scene-dump exchange. See vcam_host.cpp for the arguments.

#include <cstdint>
#include <string>

namespace vcamhost {

// Exit codes of the streaming mode.
inline constexpr int kExitStopped = 0;  // the stop event was set; the graph stopped
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitNoFilter = 3;    // a filter or the graph could not be created
inline constexpr int kExitNoGraph = 4;     // format or connection refused
inline constexpr int kExitNotRunning = 5;  // the graph did not run
inline constexpr int kExitTimedOut = 7;    // the time-out passed without a stop

// --scene-dump NAME: the host creates (or opens) the mapping NAME of sizeof(SceneDump) bytes
// and the auto-reset events NAME + "_request" and NAME + "_done". Each time "_request" is
// set, the host asks the virtual camera of its process for its scene (the module's test
// export VcsTestSceneSnapshot, waiting at most kSceneDumpLockMs for its scene lock), writes
// the answer into the mapping and sets "_done".
inline constexpr int kMaxDumpedLayers = 64;
inline constexpr unsigned kSceneDumpLockMs = 200;

struct SceneDumpRow {
  int32_t Id;
  int32_t Kind;
  int32_t Visible;
  int32_t Selected;
};

struct SceneDump {
  // Layers in the scene; -1: its scene lock was held longer than kSceneDumpLockMs (a
  // command is being handled); -2: the composer has not started; -4: the module has no
  // test export.
  int32_t Result;
  int32_t SelectionShown;               // 0 or 1
  SceneDumpRow Rows[kMaxDumpedLayers];  // front (top) first; at most kMaxDumpedLayers
};

inline std::wstring SceneDumpRequestName(const std::wstring& name) { return name + L"_request"; }
inline std::wstring SceneDumpDoneName(const std::wstring& name) { return name + L"_done"; }

}  // namespace vcamhost
