#pragma once
// The strip of a text layer: its text rendered by GDI+ into a 24-bit DIB, repeated for a
// marquee, for one picture size. Rendering it costs milliseconds (seconds on a starved
// machine), so the composer's layers have it rendered by a thread of their own, the
// TextStripRenderer, and a frame only ever picks up a finished strip: the text shows from the
// first frame after its strip is ready, and a layer whose look changed keeps showing its
// previous strip until then.

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "gdi.h"
#include "layer_records.h"
#include "scoped_handle.h"

namespace vcam {

// What a strip is rendered from: a copy of the layer's look, so that rendering shares
// nothing with the layer.
struct TextLook {
  wchar_t text[128] = {};
  int32_t length = 0;
  wchar_t face[41] = {};
  int32_t fontSize = 0;
  COLORREF brushColour = 0;  // the text's colour
  COLORREF keyColour = 0;    // the colour the strip's background and key are derived from
  LayerRect placement{};
};

// One rendered strip. Without bits when the text has no width (nothing to draw).
struct TextStrip {
  vexlo::win::MemoryDc dc;
  BITMAPINFOHEADER header{};
  BYTE* bits = nullptr;
  float textWidth = 0.0f;
  float textHeight = 0.0f;
  COLORREF keyColour = 0;  // the look's key colour source (see TextLook)
  int32_t forWidth = 0;  // the picture size it was rendered for
  int32_t forHeight = 0;
};

// Measures the text on the picture's width x height and renders its strip.
std::shared_ptr<TextStrip> RenderTextStrip(const TextLook& look, int32_t width, int32_t height);

// How many strips were rendered, and where: by the renderer's thread, or by a layer while it
// was drawing a frame (a layer without a renderer).
struct TextStripCounts {
  long byRenderer = 0;
  long whileDrawing = 0;
};
TextStripCounts CountTextStrips();
// Notes a strip rendered while drawing.
void CountStripRenderedWhileDrawing();

// Where a layer's rendered strip lands: the layer asks for (version, size) and takes the
// strip once it is there. Shared between the layer and the renderer's jobs; a job whose
// layer went, or whose request was superseded, is dropped.
struct StripMailbox {
  std::mutex lock;
  // The latest request.
  uint64_t wantedVersion = 0;
  int32_t wantedWidth = 0;
  int32_t wantedHeight = 0;
  // The strip rendered for it, until the layer takes it.
  std::shared_ptr<TextStrip> ready;

  // Whether (VERSION, WIDTH x HEIGHT) is the latest request; under the lock.
  bool Wants(uint64_t version, int32_t width, int32_t height) const {
    return wantedVersion == version && wantedWidth == width && wantedHeight == height;
  }
};

// One thread of the process that renders the strips its layers ask for, in order. It starts
// at the first request and ends with the renderer.
class TextStripRenderer {
 public:
  TextStripRenderer() = default;
  ~TextStripRenderer();
  TextStripRenderer(const TextStripRenderer&) = delete;
  TextStripRenderer& operator=(const TextStripRenderer&) = delete;

  // The picture size frames are composed at now (the canvas's), for strips asked for while
  // no frame is drawn (a layer's adding or change).
  void SetPictureSize(int32_t width, int32_t height);
  SIZE PictureSize();

  // Asks for LOOK rendered at width x height as VERSION of the mailbox's layer; nothing when
  // that is asked already. False when the thread could not be started (the layer then
  // renders itself).
  bool Request(const std::shared_ptr<StripMailbox>& mailbox, const TextLook& look,
               uint64_t version, int32_t width, int32_t height);

 private:
  struct Job {
    std::weak_ptr<StripMailbox> mailbox;
    TextLook look;
    uint64_t version = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  bool StartLocked();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stopping = false;
  bool m_threadFailed = false;
  SIZE m_pictureSize{};
  vexlo::win::UniqueHandle m_thread;
};

}  // namespace vcam
