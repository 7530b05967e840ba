#pragma once
// The pointer of the test display, moved and pressed the way a physical mouse moves and
// presses it: through the X server's test extension (xdotool, installed by scripts/setup),
// so the program under test gets its pointer input from the X server, in order, with the
// points the pointer really passed.
//
// Why not SendInput: Wine answers pointer input sent with SendInput by warping the X pointer
// from the sending process. The crossing events of those warps reach the other process's
// windows late, and Wine turns each into a move to the point where it was made. With a
// button down, a move to such an old point drags whatever is being dragged there (a clamp
// at an edge keeps part of that), and a press sent after it lands where the old move put the
// pointer. Keys do not move the pointer; they still go through SendInput, and so does the
// pointer where xdotool cannot be started.
//
//   using namespace vexlo::test::pointer;
//   MoveAlong(from, to, 4);   // four steps, as a hand moves
//   Press(); MoveAlong(to, further, 4); Release();
//   ClickAt(POINT{x, y});

#include <windows.h>

namespace vexlo::test::pointer {

// Moves the pointer from FROM to TO in STEPS equal steps (1: one move), and waits, bounded,
// until the system reports it at TO.
void MoveAlong(POINT from, POINT to, int steps);
// One move to TO, then the same bounded wait.
void MoveTo(POINT to);
void Press();
void Release();
// Moves to AT and clicks the left button there.
void ClickAt(POINT at);
// Two clicks in a row where the pointer is: a double click.
void DoubleClick();

}  // namespace vexlo::test::pointer
