// OpenGL: SwapBuffers (gdi32) and wglSwapBuffers (opengl32), as the game's own modules import
// them, read the back buffer before the frame is shown. The reading goes into pixel-pack
// buffers in turn and the one filled at the capture before is mapped, so the game does not
// wait for the read; without pixel-pack buffers it reads straight into memory. Standing
// aside while a Direct3D hook presents in the same process: Wine's Direct3D draws through
// OpenGL, and its own SwapBuffers calls would be a second copy of the same frame.

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <mutex>
#include <vector>

#include "game_frame_sink.h"
#include "game_hooks.h"
#include "method_tables.h"
#include "module_of.h"

namespace zelt {
namespace {

using SwapFn = BOOL(WINAPI*)(HDC);
SwapFn g_swapBuffers = nullptr;     // gdi32
SwapFn g_wglSwapBuffers = nullptr;  // opengl32

// The few OpenGL entry points the capture uses, with their constants.
using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLsizeiptr = ptrdiff_t;
constexpr GLenum kBackBuffer = 0x0405;          // GL_BACK
constexpr GLenum kReadBuffer = 0x0C02;          // GL_READ_BUFFER
constexpr GLenum kPackAlignment = 0x0D05;       // GL_PACK_ALIGNMENT
constexpr GLenum kPackRowLength = 0x0D02;       // GL_PACK_ROW_LENGTH
constexpr GLenum kBgra = 0x80E1;                // GL_BGRA
constexpr GLenum kUnsignedByte = 0x1401;        // GL_UNSIGNED_BYTE
constexpr GLenum kPixelPackBuffer = 0x88EB;     // GL_PIXEL_PACK_BUFFER
constexpr GLenum kPixelPackBinding = 0x88ED;    // GL_PIXEL_PACK_BUFFER_BINDING
constexpr GLenum kReadFramebuffer = 0x8CA8;     // GL_READ_FRAMEBUFFER
constexpr GLenum kReadFramebufferBinding = 0x8CAA;
constexpr GLenum kStreamRead = 0x88E1;          // GL_STREAM_READ
constexpr GLenum kReadOnly = 0x88B8;            // GL_READ_ONLY

struct Gl {
  HGLRC(WINAPI* getCurrentContext)() = nullptr;
  PROC(WINAPI* getProcAddress)(LPCSTR) = nullptr;
  void(WINAPI* readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
  void(WINAPI* getIntegerv)(GLenum, GLint*) = nullptr;
  void(WINAPI* pixelStorei)(GLenum, GLint) = nullptr;
  void(WINAPI* readBuffer)(GLenum) = nullptr;
  // Through wglGetProcAddress, per context; any may be missing.
  void(WINAPI* genBuffers)(GLsizei, GLuint*) = nullptr;
  void(WINAPI* bindBuffer)(GLenum, GLuint) = nullptr;
  void(WINAPI* bufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
  void*(WINAPI* mapBuffer)(GLenum, GLenum) = nullptr;
  unsigned char(WINAPI* unmapBuffer)(GLenum) = nullptr;
  void(WINAPI* bindFramebuffer)(GLenum, GLuint) = nullptr;
};

template <class Fn>
void Bind(Fn* slot, HMODULE module, const char* name) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
template <class Fn>
void BindExtension(const Gl& gl, Fn* slot, const char* name) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(gl.getProcAddress(name)));
}

constexpr int kBuffers = 2;

// The capture's state for the context it last ran in.
struct Reader {
  HGLRC context = nullptr;
  Gl gl;
  GLuint buffers[kBuffers] = {};
  bool filled[kBuffers] = {};
  int width = 0;
  int height = 0;
  int next = 0;
  bool usesBuffers = false;
  std::vector<uint8_t> direct;  // without pixel-pack buffers
};

std::mutex g_readerLock;
Reader g_reader;

bool Prepare(Reader& r, HGLRC context, int width, int height) {
  if (r.context != context) {
    // Buffers of another context cannot be freed from here; they go with that context.
    r = Reader{};
    HMODULE opengl = GetModuleHandleW(L"opengl32.dll");
    if (!opengl) return false;
    Bind(&r.gl.getCurrentContext, opengl, "wglGetCurrentContext");
    Bind(&r.gl.getProcAddress, opengl, "wglGetProcAddress");
    Bind(&r.gl.readPixels, opengl, "glReadPixels");
    Bind(&r.gl.getIntegerv, opengl, "glGetIntegerv");
    Bind(&r.gl.pixelStorei, opengl, "glPixelStorei");
    Bind(&r.gl.readBuffer, opengl, "glReadBuffer");
    if (!r.gl.getProcAddress || !r.gl.readPixels || !r.gl.getIntegerv || !r.gl.pixelStorei ||
        !r.gl.readBuffer) {
      return false;
    }
    BindExtension(r.gl, &r.gl.genBuffers, "glGenBuffers");
    BindExtension(r.gl, &r.gl.bindBuffer, "glBindBuffer");
    BindExtension(r.gl, &r.gl.bufferData, "glBufferData");
    BindExtension(r.gl, &r.gl.mapBuffer, "glMapBuffer");
    BindExtension(r.gl, &r.gl.unmapBuffer, "glUnmapBuffer");
    BindExtension(r.gl, &r.gl.bindFramebuffer, "glBindFramebuffer");
    r.usesBuffers = r.gl.genBuffers && r.gl.bindBuffer && r.gl.bufferData && r.gl.mapBuffer &&
                    r.gl.unmapBuffer;
    if (r.usesBuffers) r.gl.genBuffers(kBuffers, r.buffers);
    r.context = context;
  }
  if (r.width != width || r.height != height) {
    const GLsizeiptr bytes = GLsizeiptr(width) * height * 4;
    if (r.usesBuffers) {
      for (GLuint buffer : r.buffers) {
        r.gl.bindBuffer(kPixelPackBuffer, buffer);
        r.gl.bufferData(kPixelPackBuffer, bytes, nullptr, kStreamRead);
      }
    } else {
      r.direct.assign(size_t(bytes), 0);
    }
    for (bool& f : r.filled) f = false;
    r.width = width;
    r.height = height;
  }
  return true;
}

// Reads the window's back buffer; the game's own read state is put back afterwards.
void Capture(HDC dc) {
  if (Direct3DPresentedRecently()) return;
  HWND window = WindowFromDC(dc);
  if (!window || !GameFrameWanted(window)) return;
  RECT client{};
  if (!GetClientRect(window, &client)) return;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;

  std::lock_guard<std::mutex> hold(g_readerLock);
  Reader& r = g_reader;
  HMODULE opengl = GetModuleHandleW(L"opengl32.dll");
  if (!opengl) return;
  if (!r.gl.getCurrentContext) Bind(&r.gl.getCurrentContext, opengl, "wglGetCurrentContext");
  HGLRC context = r.gl.getCurrentContext ? r.gl.getCurrentContext() : nullptr;
  if (!context) return;

  // The game's pack buffer binding is read before Prepare, which binds buffers of its own.
  decltype(Gl::getIntegerv) getIntegerv = nullptr;
  Bind(&getIntegerv, opengl, "glGetIntegerv");
  if (!getIntegerv) return;
  GLint packBuffer = 0, readFramebuffer = 0, readBuffer = 0, alignment = 4, rowLength = 0;
  getIntegerv(kPixelPackBinding, &packBuffer);
  if (!Prepare(r, context, width, height)) return;
  const Gl& gl = r.gl;
  gl.getIntegerv(kReadFramebufferBinding, &readFramebuffer);
  gl.getIntegerv(kReadBuffer, &readBuffer);
  gl.getIntegerv(kPackAlignment, &alignment);
  gl.getIntegerv(kPackRowLength, &rowLength);
  if (gl.bindFramebuffer && readFramebuffer != 0) gl.bindFramebuffer(kReadFramebuffer, 0);
  gl.readBuffer(kBackBuffer);
  gl.pixelStorei(kPackAlignment, 4);
  gl.pixelStorei(kPackRowLength, 0);

  GamePicture picture;
  picture.pitch = width * 4;
  picture.width = width;
  picture.height = height;
  picture.bottomUp = true;
  if (r.usesBuffers) {
    const int now = r.next;
    const int previous = (now + kBuffers - 1) % kBuffers;
    gl.bindBuffer(kPixelPackBuffer, r.buffers[now]);
    gl.readPixels(0, 0, width, height, kBgra, kUnsignedByte, nullptr);
    r.filled[now] = true;
    r.next = (now + 1) % kBuffers;
    if (r.filled[previous]) {
      gl.bindBuffer(kPixelPackBuffer, r.buffers[previous]);
      if (const void* mapped = gl.mapBuffer(kPixelPackBuffer, kReadOnly)) {
        picture.pixels = static_cast<const uint8_t*>(mapped);
        DeliverGameFrame(picture);
        gl.unmapBuffer(kPixelPackBuffer);
      }
      r.filled[previous] = false;
    }
    gl.bindBuffer(kPixelPackBuffer, GLuint(packBuffer));
  } else {
    gl.readPixels(0, 0, width, height, kBgra, kUnsignedByte, r.direct.data());
    picture.pixels = r.direct.data();
    DeliverGameFrame(picture);
  }
  gl.pixelStorei(kPackAlignment, alignment);
  gl.pixelStorei(kPackRowLength, rowLength);
  gl.readBuffer(GLenum(readBuffer));
  if (gl.bindFramebuffer && readFramebuffer != 0) {
    gl.bindFramebuffer(kReadFramebuffer, GLuint(readFramebuffer));
  }
}

BOOL WINAPI HookedSwapBuffers(HDC dc) {
  CaptureGuarded([&] { Capture(dc); });
  return g_swapBuffers(dc);
}

BOOL WINAPI HookedWglSwapBuffers(HDC dc) {
  CaptureGuarded([&] { Capture(dc); });
  return g_wglSwapBuffers(dc);
}

bool SameAscii(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// Points the module's imports of the two swap functions at the hooks.
void PatchImports(HMODULE module) {
  const ModuleImage image = ImageOf(module);
  if (image.size == 0) return;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0 || dir.VirtualAddress >= image.size) return;
  auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.base + dir.VirtualAddress);
  for (; import->Name != 0 && import->FirstThunk != 0; ++import) {
    const char* dll = reinterpret_cast<const char*>(image.base + import->Name);
    const bool gdi = SameAscii(dll, "gdi32.dll");
    const bool opengl = SameAscii(dll, "opengl32.dll");
    if ((!gdi && !opengl) || import->OriginalFirstThunk == 0) continue;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(image.base + import->OriginalFirstThunk);
    auto** slots = reinterpret_cast<void**>(image.base + import->FirstThunk);
    for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
      if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(image.base + names[i].u1.AddressOfData);
      const char* name = reinterpret_cast<const char*>(byName->Name);
      if (gdi && SameAscii(name, "SwapBuffers")) {
        PatchMethod(slots, int(i), &HookedSwapBuffers, &g_swapBuffers);
      } else if (opengl && SameAscii(name, "wglSwapBuffers")) {
        PatchMethod(slots, int(i), &HookedWglSwapBuffers, &g_wglSwapBuffers);
      }
    }
  }
}

// Modules of Windows (and Wine) itself are left alone: among them is Wine's Direct3D, which
// presents through OpenGL.
bool IsSystemModule(const wchar_t* path) {
  wchar_t windows[MAX_PATH];
  const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return n > 0 && n < MAX_PATH && _wcsnicmp(path, windows, n) == 0;
}

}  // namespace

bool InstallOpenGlHooks() {
  if (!GetModuleHandleW(L"opengl32.dll")) return false;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const HMODULE self = vexlo::win::ModuleOf(&InstallOpenGlHooks);
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (entry.hModule == self || IsSystemModule(entry.szExePath)) continue;
    PatchImports(entry.hModule);
  }
  CloseHandle(snapshot);
  return g_swapBuffers != nullptr || g_wglSwapBuffers != nullptr;
}

}  // namespace zelt
