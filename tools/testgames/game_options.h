#pragma once
// The command line every test game takes (d3d9game, d3d11game, glgame):
//
//   GAME [--size WxH] [--position X,Y] [--frames N] [--seconds S] [--fps F]
//        [--resize-after N [--resize-to WxH]] [--hide-after N] [--mode NAME]
//        [--self-check] [--ready-event NAME] [--title TEXT]
//
//   --size          client size of the window and the back buffer (default 640x360)
//   --position      screen position of the window's top-left corner (default 0,0); the
//                   window is borderless, so the client area starts there
//   --frames        stop after N presented frames; --seconds stops after S seconds
//                   (decimals allowed); with neither the game runs until its window closes
//   --fps           presents at most F frames per second (default: as fast as it can)
//   --resize-after  after N frames the window and the back buffer take the size of
//                   --resize-to (default 960x540): D3D9 Reset, DXGI ResizeBuffers
//   --hide-after    after N frames the window is hidden; the game keeps presenting
//   --mode          how the game presents, one of its own modes (first is the default):
//                   d3d9game device | swapchain | ex;  d3d11game discard | flip | present1;
//                   glgame swap
//   --self-check    reads the back buffer of every frame before it is presented and checks
//                   it against the pattern (frame_pattern.h); adds the read-back to frame times
//   --ready-event   a named event set once the first frame has been presented
//   --title         window title (default "Vexlo test game API MODE")
//
// At exit a game prints one line of figures, fields in this order (the bench script reads it):
//   testgame: api=d3d9 mode=device size=640x360 frames=600 seconds=1.234 fps=486.2
//             median_ms=2.010 mean_ms=2.056 busy_median_ms=2.001 checked=0 wrong=0
// size is the last size; median_ms and mean_ms are of the times from one Present's return to
// the next (the first from the start), seconds their sum and fps frames / seconds;
// busy_median_ms leaves out the --fps wait (drawing, self-check and Present only);
// checked/wrong count self-checked frames. Exit code: 0 done,
// 1 a self-checked frame was wrong, 2 bad command line, 3 the window or device could not
// be made, 4 drawing, reading back, resizing or presenting failed during the run.

#include <cstdint>
#include <string>
#include <vector>

namespace testgames {

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct GameOptions {
  Size size{640, 360};
  int x = 0, y = 0;
  int64_t frames = -1;         // -1: no frame limit
  int64_t milliseconds = -1;   // -1: no time limit
  int fps = 0;                 // 0: no cap
  int64_t resizeAfter = -1;
  Size resizeTo{960, 540};
  int64_t hideAfter = -1;
  std::wstring mode;
  bool selfCheck = false;
  std::wstring readyEvent;
  std::wstring title;
};

// Parses ARGS (without the program name). MODES lists the game's modes, the first being the
// default. False on anything unknown, missing or out of range (sizes 1..16384, counts >= 0,
// fps 1..10000, seconds > 0); *error then says what.
bool ParseGameOptions(const std::vector<std::wstring>& args, const std::vector<std::wstring>& modes,
                      GameOptions* options, std::wstring* error);

}  // namespace testgames
