#pragma once
// How long each step of the composer's start-up took, readable from outside the process
// for benchmarks (tools/vcam_startup_bench).
//
// When the environment variable VEXLO_VCAM_STARTUP names a file mapping, the start-up opens
// that mapping (or creates it) once it has run and writes the record below into it. Without
// the variable nothing is opened.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vcam {

inline constexpr wchar_t kStartupTimingVariable[] = L"VEXLO_VCAM_STARTUP";
inline constexpr uint32_t kStartupTimingMagic = 0x54535456;  // "VTST"

enum class StartupStep : uint32_t {
  Holders,       // the camera-holder entry the module could not make under the loader lock
  Screen,        // the screen's size: in a process that has shown nothing yet, the first
                 // call that starts the display driver
  Probes,        // the Direct3D probes: only put off until the first frame (their own
                 // time, on their thread, is ProbeThreadMs)
  GamePixels,    // the game frame's description and pixel memory
  GdiPlus,       // starting GDI+
  SharedBlocks,  // the camera block, events, "FME LOAD", the preview and holder blocks
  Worker,        // starting the command worker (its receiver registers)
  Profile,       // loading the start-up profile (its pictures waited for within the bound)
  Count
};

inline constexpr const char* kStartupStepNames[] = {
    "holders", "screen", "probes", "game pixels", "gdi+", "shared blocks", "worker", "profile"};
static_assert(sizeof(kStartupStepNames) / sizeof(kStartupStepNames[0]) ==
              static_cast<size_t>(StartupStep::Count));

struct StartupTimes {
  uint32_t Magic;
  uint32_t Steps;          // entries of Ms in use (StartupStep::Count)
  double Ms[12];           // each step's duration in milliseconds, by StartupStep
  double TotalMs;          // the whole start-up
  double ModuleToStartMs;  // from the module's load to the start-up's beginning
  double ProbeThreadMs;    // the probes on their own thread, once done (0 before)
  double ProcessToModuleMs;  // from the process's creation to the module's load
};
static_assert(offsetof(StartupTimes, Ms) == 8);
static_assert(offsetof(StartupTimes, TotalMs) == 104);
static_assert(sizeof(StartupTimes) == 136);
static_assert(static_cast<size_t>(StartupStep::Count) <= 12);

// Writes TIMES into the mapping named by VEXLO_VCAM_STARTUP, when there is one.
void PublishStartupTimes(const StartupTimes& times);

}  // namespace vcam
