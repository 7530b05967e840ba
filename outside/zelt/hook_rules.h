#pragma once
// The rules of game capture that need neither a game nor shared memory: which programs are
// never hooked, which of several games writes the shared picture, when frames count as
// stopped, how often a frame is copied and how a large frame is fitted into the pixels.

#include <cstdint>
#include <string_view>

#include "game_frame_sync.h"

namespace zelt {

// True for programs the hook leaves alone however they draw: the studio, the encoder, the
// hook host, and the shell and service programs of Windows and Wine. EXENAME is the file
// name without its folder, compared without regard to case.
bool IsExcludedProgram(std::wstring_view exeName);

// What the pixels' header says about the game that wrote the last frame.
struct WriterView {
  uint32_t processId = 0;
  uint32_t tick = 0;  // GetTickCount of its last frame
  bool foreground = false;
};

// A game that has not written for this long gives the picture to another one.
inline constexpr uint32_t kWriterYieldMs = 250;

// Whether the game OWNPROCESSID may write this frame: the game in the foreground always
// may; otherwise the game that wrote last keeps the picture until it stops writing.
bool ShouldTakeFrame(uint32_t ownProcessId, bool ownForeground, const WriterView& writer,
                     uint32_t now);

// Frames count as stopped when the last one is this old (the watchdog polls every
// kWatchdogPeriodMs, so the frames-arriving field clears within a second).
inline constexpr uint32_t kFramesStopMs = 400;
inline constexpr uint32_t kWatchdogPeriodMs = 100;
bool FramesStopped(uint32_t lastFrameTick, uint32_t now);

// Whether a frame is due at NOW when the last was copied at LASTCOPY, at most
// MAXFRAMESPERSECOND frames a second (a rate out of 1..1000 counts as 60). LASTCOPY 0 means
// none was copied yet.
bool FrameDue(uint32_t lastCopy, uint32_t now, int32_t maxFramesPerSecond);

// The form, 4 bytes per pixel and rows packed, a WIDTH x HEIGHT frame is written in: its own
// size when it fits CAPACITY bytes, else shrunk with its aspect kept until it fits. A form of
// zeros when nothing fits.
FrameForm FitFrame(int32_t width, int32_t height, uint64_t capacity);

}  // namespace zelt
