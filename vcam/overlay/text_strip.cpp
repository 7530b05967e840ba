#include "text_strip.h"

#include <atomic>
#include <cstring>

#include "overlay_gdi.h"
#include "overlay_rules.h"

namespace vcam {

namespace {

std::atomic<long> g_byRenderer{0};
std::atomic<long> g_whileDrawing{0};

// A 1 x 1 picture like the canvas (a 24-bit DIB on a memory DC): the text is measured on
// such a context, as it is drawn.
bool MakeMeasuringDc(vexlo::win::MemoryDc& dc) {
  return dc.CreateDib(vexlo::win::DibInfo(1, 1, 24)) != nullptr;
}

}  // namespace

std::shared_ptr<TextStrip> RenderTextStrip(const TextLook& look, int32_t width, int32_t height) {
  auto strip = std::make_shared<TextStrip>();
  strip->forWidth = width;
  strip->forHeight = height;
  strip->keyColour = look.keyColour;
  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  const std::unique_ptr<Gdiplus::Font> font =
      MakeTextFont(look.face, static_cast<float>(look.fontSize));
  vexlo::win::MemoryDc measuring;
  if (font && look.length > 0 && MakeMeasuringDc(measuring)) {
    Gdiplus::Graphics graphics(measuring.Dc());
    Gdiplus::RectF bounds;
    if (graphics.MeasureString(look.text, look.length, font.get(),
                               Gdiplus::RectF(0.0f, 0.0f, W, H), &bounds) == Gdiplus::Ok) {
      strip->textWidth = bounds.Width;
      strip->textHeight = bounds.Height;
    }
  }

  // An empty text, or one without a font, has no width: there is nothing to repeat.
  const int32_t copies = StripCopyCount(strip->textWidth);
  if (copies <= 0) return strip;
  const int32_t stripWidth = StripWidth(copies, strip->textWidth);
  const int32_t stripHeight = StripHeight(height, look.placement.Height);
  if (stripWidth <= 0 || stripHeight <= 0) return strip;

  const BITMAPINFO info = vexlo::win::DibInfo(stripWidth, stripHeight, 24);  // bottom-up
  void* bits = strip->dc.CreateDib(info);
  if (!bits) return strip;
  strip->header = info.bmiHeader;
  strip->bits = static_cast<BYTE*>(bits);
  SetStretchBltMode(strip->dc.Dc(), HALFTONE);
  const size_t stride = vexlo::win::DibStride(stripWidth, 24);
  std::memset(strip->bits, StripBackgroundByte(look.keyColour), stride * stripHeight);
  {
    const std::unique_ptr<Gdiplus::Brush> brush = MakeTextBrush(look.brushColour);
    const Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    Gdiplus::Graphics graphics(strip->dc.Dc());
    for (int32_t i = 0; i < copies; ++i) {
      const Gdiplus::RectF at(static_cast<float>(i) * strip->textWidth, 0.0f,
                              W * look.placement.Width, H * look.placement.Height);
      graphics.DrawString(look.text, look.length, font.get(), at, &format, brush.get());
    }
  }
  GdiFlush();
  return strip;
}

TextStripCounts CountTextStrips() {
  TextStripCounts counts;
  counts.byRenderer = g_byRenderer.load();
  counts.whileDrawing = g_whileDrawing.load();
  return counts;
}

void CountStripRenderedWhileDrawing() { ++g_whileDrawing; }

TextStripRenderer::~TextStripRenderer() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  // A strip being rendered is finished first: the thread uses this object until it ends.
  if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
}

void TextStripRenderer::SetPictureSize(int32_t width, int32_t height) {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_pictureSize = SIZE{width, height};
}

SIZE TextStripRenderer::PictureSize() {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_pictureSize;
}

bool TextStripRenderer::StartLocked() {
  if (!m_thread && !m_threadFailed) {
    m_thread.Reset(CreateThread(nullptr, 0, &TextStripRenderer::ThreadMain, this, 0, nullptr));
    m_threadFailed = !m_thread;
  }
  return !m_threadFailed;
}

bool TextStripRenderer::Request(const std::shared_ptr<StripMailbox>& mailbox,
                                const TextLook& look, uint64_t version, int32_t width,
                                int32_t height) {
  {
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    if (mailbox->Wants(version, width, height)) return true;
    mailbox->wantedVersion = version;
    mailbox->wantedWidth = width;
    mailbox->wantedHeight = height;
    mailbox->ready.reset();
  }
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopping || !StartLocked()) return false;
    m_jobs.push_back(Job{mailbox, look, version, width, height});
  }
  m_wake.notify_one();
  return true;
}

DWORD WINAPI TextStripRenderer::ThreadMain(void* self) {
  static_cast<TextStripRenderer*>(self)->Run();
  return 0;
}

void TextStripRenderer::Run() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_stopping) return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    hold.unlock();
    try {
      const std::shared_ptr<StripMailbox> mailbox = job.mailbox.lock();
      const auto wanted = [&job](const StripMailbox& box) {
        return box.Wants(job.version, job.width, job.height);
      };
      bool stillWanted = false;
      if (mailbox) {
        const std::lock_guard<std::mutex> box(mailbox->lock);
        stillWanted = wanted(*mailbox);
      }
      if (stillWanted) {
        std::shared_ptr<TextStrip> strip = RenderTextStrip(job.look, job.width, job.height);
        ++g_byRenderer;
        const std::lock_guard<std::mutex> box(mailbox->lock);
        if (wanted(*mailbox)) mailbox->ready = std::move(strip);
      }
    } catch (...) {
      // Out of memory: this strip is not made; the layer asks again when its look changes.
    }
    hold.lock();
  }
}

}  // namespace vcam
