// glgame: the OpenGL test game. Draws with scissored clears into the back buffer of a
// double-buffered pixel format and presents with opengl32's wglSwapBuffers, as OpenGL games
// do. Resizing changes only the viewport (the window's drawable follows the window). Options
// and output: game_options.h.

#include <windows.h>
#include <GL/gl.h>

#include <cstdio>

#include "game_loop.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

extern "C" __declspec(dllimport) BOOL WINAPI wglSwapBuffers(HDC dc);

namespace testgames {
namespace {

class GLRenderer : public Renderer {
 public:
  explicit GLRenderer(HWND window) : window_(window) {}
  ~GLRenderer() override {
    if (context_) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context_);
    }
    if (dc_) ReleaseDC(window_, dc_);
  }

  bool Create(Size size) {
    size_ = size;
    dc_ = GetDC(window_);
    if (!dc_) return Fail("GetDC");
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(dc_, &format);
    if (!chosen || !SetPixelFormat(dc_, chosen, &format)) return Fail("SetPixelFormat");
    context_ = wglCreateContext(dc_);
    if (!context_ || !wglMakeCurrent(dc_, context_)) return Fail("wglCreateContext");
    // No waiting for a vertical blank: the game runs as fast as it can unless --fps caps it.
    using SwapInterval = BOOL(WINAPI*)(int);
    if (auto swapInterval = reinterpret_cast<SwapInterval>(
            reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")))) {
      swapInterval(0);
    }
    return true;
  }

  bool Draw(uint32_t frame) override {
    PatternRect rects[kPatternRects];
    PatternRects(size_.width, size_.height, frame, rects);
    glViewport(0, 0, size_.width, size_.height);
    glEnable(GL_SCISSOR_TEST);
    for (const PatternRect& r : rects) {
      if (r.left >= r.right || r.top >= r.bottom) continue;
      // OpenGL counts rows from the bottom.
      glScissor(r.left, size_.height - r.bottom, r.right - r.left, r.bottom - r.top);
      glClearColor(r.colour.r / 255.0f, r.colour.g / 255.0f, r.colour.b / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR || Fail("drawing");
  }

  bool Read(ReadBack* out) override {
    const size_t row = static_cast<size_t>(size_.width) * 4;
    out->bytes.resize(row * size_.height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_.width, size_.height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, out->bytes.data());
    if (glGetError() != GL_NO_ERROR) return Fail("glReadPixels");
    // Rows arrive bottom first.
    out->view = {out->bytes.data() + row * (size_.height - 1), -static_cast<ptrdiff_t>(row),
                 size_.width, size_.height, 4};
    return true;
  }

  bool Present() override { return wglSwapBuffers(dc_) || Fail("wglSwapBuffers"); }

  bool Resize(Size size) override {
    size_ = size;
    return true;
  }

 private:
  static bool Fail(const char* what) {
    std::fprintf(stderr, "glgame: %s failed (error %lu, GL error 0x%x)\n", what, GetLastError(),
                 glGetError());
    return false;
  }

  HWND window_;
  Size size_;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

std::unique_ptr<Renderer> CreateGL(HWND window, Size size, const std::wstring&) {
  auto renderer = std::make_unique<GLRenderer>(window);
  if (!renderer->Create(size)) return nullptr;
  return renderer;
}

}  // namespace
}  // namespace testgames

int main() { return testgames::RunGame({L"gl", {L"swap"}, testgames::CreateGL}); }
