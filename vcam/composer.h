#pragma once
// The frame composer of one process: the scene and its locks, the start-up that
// opens the shared objects, starts the command worker and loads the profile, the canvas
// every output pin of the process draws its pictures into, and the shared preview block.
//
// One composer exists per process (the studio's keep-alive graph, the encoder). Loading the
// module makes nothing: the scene, its locks, the selection pen, the timer resolution, the
// shared objects and the command worker are made by the start-up, at the first filter's
// construction. All are kept until the process ends; starting pins the module in memory so
// that nothing it made can outlive the code that uses it.
//
// A frame (clear, layers, pointer, copy-out) is composed under one frame lock, and the
// canvas is rebuilt under the same lock: the pins of several filters in one process share
// the one canvas, so each frame of each pin is made whole before the next begins.
//
// The start-up runs once. When the game pixel memory could not be created
// (CVideoFrame::CreateSharedPixel failed), the next pin's construction tries that step
// again, and only that one: the command worker and the profile loading are never repeated.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "filter_scene.h"
#include "gdi.h"
#include "layer_records.h"
#include "named_objects.h"
#include "output_formats.h"
#include "vcs_rules.h"

namespace Gdiplus {
class Graphics;
}

namespace vcam {

// The picture being composed: a DIB section selected into a memory device context, with a
// GDI+ Graphics over that context.
struct Canvas {
  Canvas();
  ~Canvas();  // the Graphics goes before the DC it draws on
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  vexlo::win::MemoryDc surface;
  BYTE* bits = nullptr;
  BITMAPINFOHEADER header{};
  int32_t width = 0;   // W
  int32_t height = 0;  // H, rows (the header's height may be negative for top-down rows)
  uint32_t imageSize = 0;
  // The bytes of the bits that may be other than 0; outside them the picture is black. The
  // copy-out clears them; drawing a layer marks them all, the pointer its rows.
  ByteRange dirty;
  std::unique_ptr<Gdiplus::Graphics> graphics;
};

class Composer {
 public:
  // The composer of this process.
  static Composer& Instance();

  // The start-up, called by the output pin's constructor: once per process, then
  // only the game pixel memory again as long as it could not be created.
  void Start();
  // The composer-started flag: the start-up has run and the game pixel memory exists.
  bool Started() const { return m_started; }

  // Rebuilds the canvas for a picture of the given header (24 bits, BI_RGB).
  void SetUpCanvas(const BITMAPINFOHEADER& header);

  // Composes the next frame and, when target holds exactly one picture of sampleHeader at the
  // canvas's size (bytes == its image size), puts it there: copied for RGB24, converted
  // once for any other format. Then writes the preview block with the 24-bit picture under
  // CanvasHeaderFor(sampleHeader); when nothing was put into the target, an RGB24 preview
  // holds the target as it is (its old contents) and another none. True when put there.
  bool ComposeInto(BYTE* target, uint32_t bytes, const BITMAPINFOHEADER& sampleHeader);

  // Composes one frame into the canvas and writes it to the preview block only (with
  // previewHeader): what a frame makes once (scaled copies, capture bitmaps, the first touch
  // of the canvas's and the preview's pages) is made before the stream's first frame is
  // timed. The next frame clears the canvas.
  void WarmUp(const BITMAPINFOHEADER& previewHeader);

  // Writes the preview block: the header, then the picture when it fits.
  void WritePreview(const BITMAPINFOHEADER& header, const BYTE* picture, uint32_t bytes);

  // The shared preview block; null when it could not be mapped.
  PreviewMemory* Preview() const;

  // Waits at most timeoutMs for the Direct3D probes' thread, when it runs. A process must not
  // end while that thread is inside Direct3D's set-up: under Wine the process then crashes
  // on its way out (seen with a client that takes a few frames and exits at once).
  void WaitForProbes(DWORD timeoutMs);

  // For the test export: the scene's rows (front first) under SceneLock, waited for at most
  // timeoutMs. The number of layers; -1 when SceneLock was not had in time, -2 before the
  // start-up.
  long SnapshotScene(SceneRow* rows, size_t capacity, DWORD timeoutMs, bool* selectionShown);

  Composer();
  ~Composer();
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

 private:
  struct Parts;

  // ComposeInto without the probes' start.
  bool ComposeFrameInto(BYTE* target, uint32_t bytes, const BITMAPINFOHEADER& sampleHeader);
  // Clears the canvas, draws the visible layers bottom to top and the mouse pointer on top.
  void ComposeFrame(Parts& parts);
  // Draws the frame's list of layers (taken under SceneLock) without SceneLock.
  void DrawLayers(Parts& parts, bool selectionShown);
  void DrawPointer(Parts& parts);

  // Start-up steps.
  void RunDirect3DProbes();
  // Runs them on a thread of their own (see Start).
  void StartDirect3DProbes(Parts& parts);
  static DWORD WINAPI ProbeThread(void* parts);
  bool CreateGamePixels(Parts& parts);
  void LoadStartProfile(Parts& parts);

  std::mutex m_startLock;
  std::mutex m_frameLock;        // one frame (compose and copy) or one canvas rebuild
  bool m_initialized = false;    // the one-time start-up has run
  bool m_started = false;        // ... and the game pixel memory exists
  std::atomic<bool> m_probesPending{false};  // the probes wait for the first frame
  // Everything the start-up makes; null before it. Once made it stays until the process
  // ends (the module is pinned), so the destructor lets the process end free it.
  std::unique_ptr<Parts> m_parts;
};

}  // namespace vcam
