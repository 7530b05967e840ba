#pragma once
// The frame composer of one process: the scene, the canvas every output pin of the process
// draws its pictures into, and the shared preview block.
//
// One composer exists per process (the studio's keep-alive graph, the encoder). Its objects
// are made once and kept until the process ends; starting it pins the module in memory so
// that nothing it made can outlive the code that uses it.
//
// A frame is composed and copied out under one frame lock, and the canvas is rebuilt under
// the same lock, so pins of several filters in one process never see a canvas half rebuilt.

#include <windows.h>

#include <cstdint>

#include "layer_records.h"
#include "named_objects.h"
#include "vcs_lock.h"

namespace Gdiplus {
class Graphics;
}

namespace vcam {

// The picture being composed: a DIB section selected into a memory device context, with a
// GDI+ Graphics over that context.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ originalBitmap = nullptr;
  BYTE* bits = nullptr;
  BITMAPINFOHEADER header{};
  int32_t width = 0;   // W
  int32_t height = 0;  // H, rows (the header's height may be negative for top-down rows)
  uint32_t imageSize = 0;
  Gdiplus::Graphics* graphics = nullptr;
  HBRUSH clearBrush = nullptr;
};

class Composer {
 public:
  // The composer of this process.
  static Composer& Instance();

  // Runs the start-up once per process (screen size, GDI+, the preview block); called by
  // the output pin's constructor.
  void Start();
  bool Started() const { return m_started; }

  // Rebuilds the canvas for a picture of the given header (24 bits, BI_RGB).
  void SetUpCanvas(const BITMAPINFOHEADER& header);

  // Composes the next frame and, when target holds exactly the canvas's picture
  // (bytes == the canvas's image size), copies it there. True when copied.
  bool ComposeInto(BYTE* target, uint32_t bytes);

  // Writes the preview block: the header, then the picture when it fits.
  void WritePreview(const BITMAPINFOHEADER& header, const BYTE* picture, uint32_t bytes);

  // The shared preview block; null when it could not be mapped.
  PreviewMemory* Preview() const { return m_preview.As<PreviewMemory>(); }
  int32_t CanvasWidth() const { return m_canvas.width; }
  int32_t CanvasHeight() const { return m_canvas.height; }

  Composer();
  ~Composer();
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

 private:
  // Clears the canvas, draws the visible layers bottom to top and the mouse pointer on top.
  void ComposeFrame();
  void DrawLayers();
  void DrawPointer();
  void ReleaseCanvasBitmap();

  CCriticalSection m_startLock;
  CCriticalSection m_frameLock;  // one frame (compose and copy) or one canvas rebuild
  bool m_started = false;

  HANDLE m_sceneLock = nullptr;    // unnamed mutex, with the command worker
  HANDLE m_captureLock = nullptr;  // unnamed mutex
  HANDLE m_canvasLock = nullptr;   // unnamed mutex
  HPEN m_selectionPen = nullptr;

  Canvas m_canvas;
  int32_t m_screenWidth = 0;
  int32_t m_screenHeight = 0;
  ULONG_PTR m_gdiplusToken = 0;
  vexlo::SharedMapping m_preview;
};

}  // namespace vcam
