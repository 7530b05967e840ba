#pragma once
// What the three test games share: the borderless window, the frame loop with its options
// (limits, pacing, resize, hide, self-check) and the figures printed at exit. Each game
// supplies a Renderer for its API.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame_pattern.h"
#include "game_options.h"

namespace testgames {

// A back buffer read into memory, viewed as the pattern rule reads it.
struct ReadBack {
  std::vector<uint8_t> bytes;
  PixelView view;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the pattern of FRAME into the back buffer.
  virtual bool Draw(uint32_t frame) = 0;
  // Reads the back buffer as drawn, before it is presented.
  virtual bool Read(ReadBack* out) = 0;
  virtual bool Present() = 0;
  // The window's client area already has SIZE; the back buffer follows.
  virtual bool Resize(Size size) = 0;
};

struct GameKind {
  const wchar_t* api;                // "d3d9", "d3d11", "gl"
  std::vector<std::wstring> modes;   // the first is the default
  // Makes the renderer for a window whose client area has SIZE; null (with a line on
  // stderr) when the API cannot be set up.
  std::unique_ptr<Renderer> (*create)(HWND window, Size size, const std::wstring& mode);
};

// The whole program: parses the command line, runs the game, prints its figures and returns
// the exit code game_options.h lists.
int RunGame(const GameKind& kind);

}  // namespace testgames
