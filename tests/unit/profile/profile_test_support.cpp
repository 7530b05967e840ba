#include "profile_test_support.h"

#include <cwchar>

namespace vexlo::test {

namespace {

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = path + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

// Process ids come round again between runs, so a name is taken only when the folder is new.
TempFolder::TempFolder() {
  do {
    path_ = ProgramDirectory() + L"\\" + UniqueName(L"profile_test");
  } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::vector<std::wstring> TempFolder::Names() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::string U32(uint32_t value) {
  const char le[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                      static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  return std::string(le, 4);
}

LayerRecord ScreenLayer(int32_t id, float left) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Screen);
  layer.Visible = 1;
  FillPattern(layer.Screen, static_cast<uint8_t>(id + 1));
  layer.Screen.Id = id;
  layer.Screen.Source = {0.0f, 0.0f, 0.5f, 0.5f};
  layer.Screen.Placement = {left, 0.25f, 0.5f, 0.375f};
  return layer;
}

LayerRecord ImageLayer(int32_t id, const wchar_t* path) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Image);
  layer.Visible = 1;
  layer.Image.Id = id;
  wcsncpy(layer.Image.Path, path, kMaxPathChars - 1);
  layer.Image.Placement = {0.1f, 0.2f, 0.3f, 0.4f};
  return layer;
}

LayerRecord TextLayer(int32_t id, const wchar_t* text) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Text);
  layer.Visible = 1;
  layer.Text.Id = id;
  wcsncpy(layer.Text.Text, text, 64);
  layer.Text.Length = static_cast<int32_t>(wcslen(layer.Text.Text));
  wcsncpy(layer.Text.FaceName, L"Tahoma", 20);
  layer.Text.Color = 0x00D7C30A;
  layer.Text.FontSize = 24;
  layer.Text.Placement = {0.05f, 0.85f, 0.9f, 0.1f};
  return layer;
}

LayerRecord CameraLayer(int32_t id) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = static_cast<int32_t>(LayerKind::Camera);
  layer.Visible = 1;
  return layer;
}

LayerRecord OtherLayer(int32_t id, int32_t kind) {
  LayerRecord layer;
  layer.Id = id;
  layer.Kind = kind;
  layer.Visible = 1;
  return layer;
}

}  // namespace vexlo::test
