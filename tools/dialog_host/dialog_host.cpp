// dialog_host.exe: opens one of the studio's dialogs over a stand-in main window, with a
// scene and a command channel of its own, as the main window opens them; then writes what
// the dialog did into a result file.
//
//   dialog_host.exe --dialog text|text-edit|image|channel [--out FILE] [--timeout-ms N]
//                   [--fonts "A;B;C"]
//                   [--edit-id N] [--edit-text T] [--edit-face F] [--edit-size N]
//                   [--edit-colour N] [--edit-marquee 0|1] [--edit-slow 0|1] [--edit-fast 0|1]
//                   [--current-url U] [--current-key K]
//
//   --fonts       the font family list (';' between names); default: DirectWrite's, as at
//                 the studio's start-up
//   --timeout-ms  the command channel's bound (default 5000)
//   --edit-*      text-edit: the text layer in the host's scene that the dialog edits
//   --current-*   channel: the main window's current URL and key before the dialog

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "afx.h"
#include "afx_layered.h"
#include "channel_dialog.h"
#include "command_channel.h"
#include "dialog_host_protocol.h"
#include "image_layer_dialog.h"
#include "startup_steps.h"
#include "text_layer_dialog.h"

namespace {

struct HostArguments {
  std::wstring dialog;
  std::wstring out;
  DWORD timeoutMs = vexlo::kDefaultCommandTimeoutMs;
  bool fontsGiven = false;
  std::vector<std::wstring> fonts;
  TextLayerInfo edited{};
  std::wstring currentUrl, currentKey;
};

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

void CopyField(wchar_t* field, size_t chars, const std::wstring& text) {
  wcsncpy(field, text.c_str(), chars - 1);
  field[chars - 1] = L'\0';
}

bool ParseArguments(HostArguments& a) {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr) return false;
  a.edited.FontSize = 30;
  bool ok = true;
  for (int i = 1; i < count; ++i) {
    const std::wstring name = args[i];
    if (i + 1 >= count) {
      ok = false;
      break;
    }
    const std::wstring value = args[++i];
    const long number = std::wcstol(value.c_str(), nullptr, 10);
    if (name == L"--dialog") a.dialog = value;
    else if (name == L"--out") a.out = value;
    else if (name == L"--timeout-ms") a.timeoutMs = static_cast<DWORD>(number);
    else if (name == L"--fonts") a.fontsGiven = true, a.fonts = Split(value, L';');
    else if (name == L"--edit-id") a.edited.Id = number;
    else if (name == L"--edit-text") {
      CopyField(a.edited.Text, 128, value);
      a.edited.Length = static_cast<int32_t>(wcslen(a.edited.Text));
    } else if (name == L"--edit-face") CopyField(a.edited.FaceName, 40, value);
    else if (name == L"--edit-size") a.edited.FontSize = number;
    else if (name == L"--edit-colour") a.edited.Color = static_cast<COLORREF>(std::wcstoul(value.c_str(), nullptr, 10));
    else if (name == L"--edit-marquee") a.edited.Marquee = number;
    else if (name == L"--edit-slow") a.edited.Slow = number;
    else if (name == L"--edit-fast") a.edited.Fast = number;
    else if (name == L"--current-url") a.currentUrl = value;
    else if (name == L"--current-key") a.currentKey = value;
    else ok = false;
  }
  ::LocalFree(args);
  return ok && !a.dialog.empty();
}

// The result file's lines.
class ResultFile {
 public:
  void Add(const char* name, const std::wstring& value) {
    lines_ += name;
    lines_ += '=';
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), utf8.data(), bytes, nullptr,
                          nullptr);
    lines_ += utf8;
    lines_ += '\n';
  }
  void Add(const char* name, long long value) { Add(name, std::to_wstring(value)); }
  void AddPlacement(const LayerRect& p) {
    wchar_t text[128];
    std::swprintf(text, 128, L"%.8g %.8g %.8g %.8g", p.Left, p.Top, p.Width, p.Height);
    Add("placement", text);
  }
  void Write(const std::wstring& path) const {
    if (path.empty()) return;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return;
    std::fwrite(lines_.data(), 1, lines_.size(), file);
    std::fclose(file);
  }

 private:
  std::string lines_;
};

void AddTextRecord(ResultFile& out, const TextLayerInfo& r) {
  out.Add("text", std::wstring(r.Text, wcsnlen(r.Text, 128)));
  out.Add("length", r.Length);
  out.Add("face", std::wstring(r.FaceName, wcsnlen(r.FaceName, 40)));
  out.Add("size", r.FontSize);
  out.Add("colour", static_cast<long long>(r.Color));
  out.Add("marquee", r.Marquee);
  out.Add("slow", r.Slow);
  out.Add("fast", r.Fast);
  out.AddPlacement(r.Placement);
}

// The stand-in for the studio's main window: a plain window the dialogs open over.
class CHostMainWnd : public CWnd {
 public:
  bool Open() {
    return CreateEx(0, nullptr, L"Vexlo Streaming", WS_POPUP | WS_VISIBLE, 100, 100, 990, 720) != FALSE;
  }
};

class CDialogHostApp : public CWinApp {
 public:
  CDialogHostApp() : CWinApp(L"Vexlo Streaming") {}

  BOOL InitInstance() override {
    HostArguments args;
    if (!ParseArguments(args)) {
      m_nExitCode = dialoghost::kExitBadArguments;
      return FALSE;
    }
    CGdiplusSession gdiplus;
    if (!gdiplus.IsStarted()) {
      m_nExitCode = dialoghost::kExitNoGdiplus;
      return FALSE;
    }
    CHostMainWnd main;
    if (!main.Open()) return FALSE;
    m_pMainWnd = &main;

    const std::vector<std::wstring> fonts = args.fontsGiven ? args.fonts : vexlo::startup::ListFontFamilies();
    vexlo::CommandSender sender(args.timeoutMs);
    ResultFile out;
    INT_PTR result = -1;
    // How often an add dialog reported an add no filter answered (the main window then
    // withdraws it).
    int unanswered = 0;
    const auto countUnanswered = [&unanswered] { ++unanswered; };
    if (args.dialog == L"text") {
      int32_t id = -1;
      TextLayerInfo record{};
      result = RunAddTextLayerDialog(&main, sender, fonts, &id, &record, countUnanswered);
      out.Add(dialoghost::kResultKey, result);
      out.Add("unanswered", unanswered);
      if (result == IDOK) {
        out.Add("id", id);
        AddTextRecord(out, record);
      }
    } else if (args.dialog == L"text-edit") {
      vexlo::SceneList scene(1);
      scene[0].Id = args.edited.Id;
      scene[0].Kind = static_cast<int32_t>(LayerKind::Text);
      scene[0].Visible = 1;
      scene[0].Text = args.edited;
      scene[0].Text.Placement = {0.1f, 0.1f, 0.5f, 0.1f};
      result = RunEditTextLayerDialog(&main, sender, fonts, scene, args.edited.Id);
      out.Add(dialoghost::kResultKey, result);
      if (result == IDOK) AddTextRecord(out, scene[0].Text);
    } else if (args.dialog == L"image") {
      int32_t id = -1;
      ImageLayerInfo record{};
      result = RunImageLayerDialog(&main, sender, &id, &record, countUnanswered);
      out.Add(dialoghost::kResultKey, result);
      out.Add("unanswered", unanswered);
      if (result == IDOK) {
        out.Add("id", id);
        out.Add("path", std::wstring(record.Path, wcsnlen(record.Path, kMaxPathChars)));
        out.AddPlacement(record.Placement);
      }
    } else if (args.dialog == L"channel") {
      vexlo::dialogs::ChannelValues values;
      values.currentUrl = args.currentUrl;
      values.currentKey = args.currentKey;
      CChannel dialog(&main, values);
      result = dialog.DoModal();
      out.Add(dialoghost::kResultKey, result);
      out.Add("channel", static_cast<long long>(dialog.SelectedChannel()));
      out.Add("current_url", values.currentUrl);
      out.Add("current_key", values.currentKey);
      out.Add("twitch_key", values.twitchKey);
      out.Add("ustream_url", values.ustreamUrl);
      out.Add("ustream_key", values.ustreamKey);
      out.Add("customize_url", values.customizeUrl);
      out.Add("customize_key", values.customizeKey);
    } else {
      m_nExitCode = dialoghost::kExitBadArguments;
    }
    out.Write(args.out);
    m_pMainWnd = nullptr;
    main.DestroyWindow();
    if (m_nExitCode == 0) m_nExitCode = static_cast<int>(result);
    return FALSE;
  }

};

CDialogHostApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
