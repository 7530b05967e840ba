// manual_scene.exe: writes the example scene of the manual's screenshots as a profile file,
// for a studio started with it as its current profile:
//   manual_scene.exe OUT.pro LOGO.png
// Layers, front to back: a marquee along the foot of the picture, a title, the logo in the
// upper right, and a screen layer of the desktop's upper left over the whole picture.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "profile_io.h"
#include "scene_records.h"

namespace {

template <size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text) {
  const size_t count = text.size() < N - 1 ? text.size() : N - 1;
  std::wmemcpy(field, text.c_str(), count);
  field[count] = L'\0';
}

vexlo::LayerRecord TextLayer(int32_t id, const std::wstring& text, bool marquee, LayerRect placement) {
  vexlo::LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Text);
  layer.Visible = 1;
  layer.Text.Id = id;
  layer.Text.Marquee = marquee ? 1 : 0;
  CopyField(layer.Text.Text, text);
  layer.Text.Length = static_cast<int32_t>(std::wcslen(layer.Text.Text));
  CopyField(layer.Text.FaceName, L"Tahoma");
  layer.Text.Color = RGB(255, 255, 255);
  layer.Text.FontSize = marquee ? 30 : 50;
  layer.Text.Placement = placement;
  return layer;
}

vexlo::SceneList ExampleScene(const std::wstring& logo) {
  vexlo::SceneList layers;
  layers.push_back(TextLayer(3, L"Thanks for watching - new episode every Friday at 8 pm", true,
                             {0.0f, 0.86f, 1.0f, 0.12f}));
  layers.push_back(TextLayer(2, L"Welcome to the stream!", false, {0.06f, 0.55f, 0.6f, 0.14f}));

  vexlo::LayerRecord image;
  image.Id = 1;
  image.Kind = static_cast<int32_t>(LayerKind::Image);
  image.Visible = 1;
  image.Image.Id = 1;
  CopyField(image.Image.Path, logo);
  image.Image.Placement = {0.6f, 0.05f, 360.0f / 940.0f, 120.0f / 529.0f};
  layers.push_back(image);

  // The desktop's upper left, 848 x 477 of a 1920 x 1080 screen, over the whole picture.
  vexlo::LayerRecord screen;
  screen.Id = 0;
  screen.Kind = static_cast<int32_t>(LayerKind::Screen);
  screen.Visible = 1;
  screen.Screen.Id = 0;
  screen.Screen.Source = {0.0f, 0.0f, 848.0f / 1920.0f, 477.0f / 1080.0f};
  screen.Screen.Placement = {5.0f / 940.0f, 0.0f, 935.0f / 940.0f, 1.0f};
  layers.push_back(screen);
  return layers;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: manual_scene.exe OUT.pro LOGO.png\n");
    return 2;
  }
  const CameraLayerInfo noCamera{};
  return vexlo::WriteProfileFile(argv[1], ExampleScene(argv[2]), L"", noCamera) ? 0 : 1;
}
