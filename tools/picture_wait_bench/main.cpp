// picture_wait_bench.exe: how long commands for other layers wait behind an image add whose
// picture is slow to make (a PNG of 8000 x 8000 pixels, slow_png.h).
//
//   picture_wait_bench [--rounds N]
//
// Starts the virtual camera in a process of its own (vcam_host.exe beside this program),
// adds two small image layers, then in each round sends the slow picture's add from one
// thread while another drags one of the small layers and hides and shows the other (as the
// studio sends them, one command per step), and prints per round: the add's outcome and how
// long its sender waited, the longest wait of one drag command, and how many drag commands
// were sent while the add waited. A wait is the time Send took: until the command before it
// was taken up (or, with a camera that handles commands while a picture is made, let go).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "command_channel.h"
#include "slow_png.h"

namespace {

using vexlo::CommandSender;
using vexlo::SendStatus;

double NowMs() {
  static const double msPerTick = [] {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * msPerTick;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

// A 16 x 16 bitmap of one colour (24-bit, bottom-up).
bool WriteSolidBitmap(const std::wstring& path, COLORREF colour) {
  constexpr int kSide = 16;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = kSide;
  info.biHeight = kSide;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const size_t rowBytes = kSide * 3;
  std::vector<uint8_t> bytes(sizeof file + sizeof info + rowBytes * kSide);
  file.bfType = 0x4D42;
  file.bfSize = static_cast<DWORD>(bytes.size());
  file.bfOffBits = sizeof file + sizeof info;
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  for (size_t i = file.bfOffBits; i + 2 < bytes.size(); i += 3) {
    bytes[i] = GetBValue(colour);
    bytes[i + 1] = GetGValue(colour);
    bytes[i + 2] = GetRValue(colour);
  }
  return slowpicture::WriteFileBytes(path, bytes);
}

// The camera in vcam_host.exe, stopped at destruction.
class Host {
 public:
  Host() {
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"vexlo_picture_wait_bench_ready_" + tag;
    const std::wstring stopName = L"vexlo_picture_wait_bench_stop_" + tag;
    m_ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    m_stop = CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    std::wstring command = L"\"" + ProgramFolder() + L"\\vcam_host.exe\" --ready-event " +
                           readyName + L" --stop-event " + stopName + L" --timeout-ms 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    m_started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &m_process) &&
                WaitForSingleObject(m_ready, 30000) == WAIT_OBJECT_0;
  }
  ~Host() {
    if (m_process.hProcess) {
      SetEvent(m_stop);
      if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(m_process.hProcess, 1);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
    for (HANDLE handle : {m_ready, m_stop})
      if (handle) CloseHandle(handle);
  }
  bool Started() const { return m_started; }

 private:
  HANDLE m_ready = nullptr, m_stop = nullptr;
  PROCESS_INFORMATION m_process{};
  bool m_started = false;
};

ImageLayerInfo ImageRecord(const std::wstring& path, LayerRect placement) {
  ImageLayerInfo record{};
  wcsncpy(record.Path, path.c_str(), std::size(record.Path) - 1);
  record.Placement = placement;
  return record;
}

struct Round {
  SendStatus addStatus = SendStatus::NotOpen;
  double addMs = 0;
  double longestDragMs = 0;
  int dragCommands = 0;
  int sentWhileAdding = 0;
};

// One round: the slow add from a thread, a drag of MOVED and blinks of BLINKED meanwhile.
Round RunRound(const std::wstring& slowPath, int32_t moved, int32_t blinked) {
  Round round;
  CommandSender mover;
  const uint32_t before = mover.Block()->Apart.AddSequence;
  std::atomic<bool> adding{true};
  int32_t newId = -1;
  std::thread add([&] {
    ImageLayerInfo record = ImageRecord(slowPath, {0.5f, 0.5f, 0.4f, 0.4f});
    const double start = NowMs();
    round.addStatus = CommandSender().SendAdd(LayerCommand::AddImage, record, &newId);
    round.addMs = NowMs() - start;
    adding = false;
  });
  // The add goes first (a receiver of an earlier build leaves AddSequence alone: a short
  // pause then).
  for (int i = 0; i < 100 && mover.Block()->Apart.AddSequence == before; ++i) Sleep(2);
  Sleep(mover.Block()->Apart.AddSequence == before ? 100 : 0);
  constexpr int kSteps = 60;
  for (int i = 0; i < kSteps; ++i) {
    ImageLayerInfo step{};
    step.Id = moved;
    step.Placement = {0.05f, 0.05f + 0.5f * i / kSteps, 0.2f, 0.2f};
    for (int k = 0; k < 2; ++k) {
      const double start = NowMs();
      const SendStatus status =
          k == 0 ? mover.Send(LayerCommand::UpdateImage, step)
                 : mover.Send(LayerCommand::SetVisible, SetVisibleArgs(blinked, i % 2 == 1));
      round.longestDragMs = std::max(round.longestDragMs, NowMs() - start);
      if (status == SendStatus::Sent) ++round.dragCommands;
      if (adding) ++round.sentWhileAdding;
    }
    Sleep(5);
  }
  add.join();
  if (round.addStatus == SendStatus::Sent) {
    // Back to the two small layers for the next round.
    mover.Send(LayerCommand::RemoveLayer, RemoveLayerArgs(LayerKind::Image, newId));
  }
  return round;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--rounds") == 0) rounds = _wtoi(argv[i + 1]);
  if (rounds < 1) rounds = 1;

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"picture_wait_bench_" +
                              std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring slow = folder + L"\\huge.png", red = folder + L"\\red.bmp",
                     blue = folder + L"\\blue.bmp";
  if (!slowpicture::WriteFileBytes(slow, slowpicture::HugeGreyPng(8000, 8000)) ||
      !WriteSolidBitmap(red, RGB(255, 0, 0)) || !WriteSolidBitmap(blue, RGB(0, 0, 255))) {
    std::fwprintf(stderr, L"picture_wait_bench: could not write the pictures\n");
    return 1;
  }

  int result = 0;
  {
    Host host;
    CommandSender sender;
    int32_t moved = -1, blinked = -1;
    ImageLayerInfo redRecord = ImageRecord(red, {0.05f, 0.05f, 0.2f, 0.2f});
    ImageLayerInfo blueRecord = ImageRecord(blue, {0.7f, 0.05f, 0.2f, 0.2f});
    if (!host.Started() ||
        sender.SendAdd(LayerCommand::AddImage, redRecord, &moved) != SendStatus::Sent ||
        sender.SendAdd(LayerCommand::AddImage, blueRecord, &blinked) != SendStatus::Sent) {
      std::fwprintf(stderr, L"picture_wait_bench: the camera did not start or add a layer\n");
      result = 1;
    }
    double worst = 0;
    for (int i = 1; result == 0 && i <= rounds; ++i) {
      const Round round = RunRound(slow, moved, blinked);
      std::wprintf(L"round %d: the slow add %hs after %7.1f ms; longest drag command wait "
                   L"%7.1f ms; %d of %d drag commands sent while the add waited\n",
                   i, vexlo::ToString(round.addStatus), round.addMs, round.longestDragMs,
                   round.sentWhileAdding, round.dragCommands);
      worst = std::max(worst, round.longestDragMs);
    }
    if (result == 0)
      std::wprintf(L"longest wait of a drag command behind a slow picture: %.1f ms over %d "
                   L"rounds\n",
                   worst, rounds);
  }
  for (const std::wstring& path : {slow, red, blue}) DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
  return result;
}
