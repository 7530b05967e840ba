#pragma once
// The game side of the shared picture: decides whether this game's frame is wanted now and
// writes it into the game-frame pixels for the cameras. Used by the Direct3D 9, DXGI and
// OpenGL hooks inside a game; never throws.

#include <windows.h>

#include <cstdint>

namespace zelt {

enum class PixelOrder { Bgra, Rgba };

// One captured frame as the graphics API gave it.
struct GamePicture {
  const uint8_t* pixels = nullptr;
  int32_t pitch = 0;  // bytes from one row to the next as stored
  int32_t width = 0;
  int32_t height = 0;
  PixelOrder order = PixelOrder::Bgra;
  bool bottomUp = false;  // the first row stored is the bottom one (OpenGL)
};

// Whether a frame of the game presenting to WINDOW is to be copied now: the pixels exist,
// the desktop is not asked for, the window is shown, a frame is due at the pixels' rate and
// no other game holds the picture (see ShouldTakeFrame). A frame wanted counts as taken for
// the rate from then on.
bool GameFrameWanted(HWND window);

// Writes the picture into the shared pixels (shrunk when it does not fit) and marks game
// frames as arriving. False when the pixels were busy or could not be had.
bool DeliverGameFrame(const GamePicture& picture);

// Notes that a Direct3D hook saw a frame; the OpenGL hook then stands aside in this
// process, since Wine's Direct3D presents through OpenGL.
void NoteDirect3DFrame();
bool Direct3DPresentedRecently();

// Runs a hook's capture work: whatever goes wrong there costs the game that frame's copy and
// nothing else, so nothing thrown reaches the game.
template <class Work>
void CaptureGuarded(Work&& work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

}  // namespace zelt
