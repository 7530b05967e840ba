// The other process of the contract tests. It plays the second side of a test: it opens the
// named objects, loads the capture library, or receives scene commands, and reports through
// its exit code (0: every check held; otherwise the number of the first failed check) or a
// file.
//
//   contract_peer objects first READY FINISH   open everything first, mark it, wait for FINISH
//   contract_peer objects second               open what the test made, check and mark it
//   contract_peer zelt write A B               sg_Shared / sg_ProcStats fields from A and B
//   contract_peer zelt expect A B              check the fields the test wrote
//   contract_peer pixels NAME W H SEED         open the game pixels, check and mark them
//   contract_peer receive READY COUNT OUT DELAY IDBASE
//       receive COUNT commands, answering adds with IDBASE, IDBASE + 1, ... after DELAY ms,
//       and write one line per command to OUT
//   contract_peer receive-open READY COUNT OUT DELAY IDBASE
//       the same as a camera's worker does it: an add whose sender reads its answer apart
//       is completed DELAY ms after it is taken up, and the commands that come meanwhile
//       are handled at once; each line also says how the command stood ("during-add" for
//       one handled while an add was open; an add's standing and the id it was given)

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command_channel.h"
#include "contract_objects.h"
#include "peer_markers.h"
#include "zelt.h"

using namespace vexlo;

namespace {


int ObjectsFirst(const wchar_t* ready, const wchar_t* finish) {
  ContractObjects o = OpenContractObjects();
  if (!o.AllOpen()) return 1;
  if (!AllCreated(o)) return 2;
  WriteMarks(o, kPeerMark);
  SetEvent(o.streamMonitorEvent.Get());
  if (WaitForSingleObject(o.fmeLoad.Get(), 0) != WAIT_OBJECT_0) return 3;
  UniqueHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, ready));
  UniqueHandle finishEvent(CreateEventW(nullptr, TRUE, FALSE, finish));
  SetEvent(readyEvent.Get());
  if (WaitForSingleObject(finishEvent.Get(), 30000) != WAIT_OBJECT_0) return 4;
  ReleaseMutex(o.fmeLoad.Get());
  return HasMarks(o, kTestMark) ? 0 : 5;
}

int ObjectsSecond() {
  ContractObjects o = OpenContractObjects();
  if (!o.AllOpen()) return 1;
  if (AnyCreated(o)) return 2;
  if (!HasMarks(o, kTestMark)) return 3;
  // The test set the keep-alive monitor event and holds "FME LOAD".
  if (WaitForSingleObject(o.vcsMonitorEvent.Get(), 0) != WAIT_OBJECT_0) return 4;
  if (WaitForSingleObject(o.streamMonitorEvent.Get(), 0) != WAIT_TIMEOUT) return 5;
  if (WaitForSingleObject(o.fmeLoad.Get(), 0) != WAIT_TIMEOUT) return 6;
  WriteMarks(o, kPeerMark);
  return 0;
}

int ZeltWrite(int32_t a, int32_t b) {
  sg_Shared.FilterHeldElsewhere = a;
  sg_Shared.OutputWidth = a + 1;
  sg_ProcStats.GameFramesArriving = b;
  sg_ProcStats.ShowDesktop = b + 1;
  return 0;
}

int ZeltExpect(int32_t a, int32_t b) {
  if (sg_Shared.FilterHeldByStudio != a) return 1;
  if (sg_Shared.OutputHeight != a + 2) return 2;
  if (sg_ProcStats.GameFramesArriving != b) return 3;
  if (sg_ProcStats.ShowDesktop != b + 3) return 4;
  return 0;
}

int Pixels(const wchar_t* name, int32_t width, int32_t height, uint32_t seed) {
  CVideoFrame frame;
  uint8_t* pixels = nullptr;
  if (!frame.CreateSharedPixel(&pixels, width, height, name, 60, 4, 4)) return 1;
  if (frame.Form.Width != width || frame.Form.Height != height ||
      frame.Form.Pitch != width * 4 || frame.Form.BytesPerPixel != 4) {
    return 2;
  }
  const size_t bytes = static_cast<size_t>(frame.Form.get_SizeBytes());
  for (size_t i = 0; i < bytes; i += 4099) {
    if (pixels[i] != PixelPattern(seed, i)) return 3;
  }
  for (size_t i = 0; i < bytes; i += 4099) pixels[i] = PixelPattern(seed + 1, i);
  return 0;
}

// Writes a receiver's LOG to OUTPATH: the receiver's exit code (2: not written, 3: it did not
// handle every command it was to, 0: it did).
int WriteLog(const wchar_t* outPath, const std::string& log, bool handledAll) {
  FILE* out = _wfopen(outPath, L"wb");
  if (!out) return 2;
  std::fwrite(log.data(), 1, log.size(), out);
  std::fclose(out);
  return handledAll ? 0 : 3;
}

int Receive(const wchar_t* ready, int count, const wchar_t* outPath, DWORD answerDelayMs,
            int32_t idBase) {
  CommandReceiver receiver;
  if (!receiver.IsRegistered()) return 1;
  UniqueHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, ready));
  SetEvent(readyEvent.Get());

  std::string log;
  int32_t nextId = idBase;
  int handled = 0;
  const ULONGLONG giveUp = GetTickCount64() + 60000;
  auto handler = [&](const ModifyLayerInfo& command) -> std::optional<int32_t> {
    char line[64];
    std::snprintf(line, sizeof(line), "%d %08x\n", static_cast<int>(command.Command),
                  static_cast<unsigned>(Fnv1a(command.Record, sizeof(command.Record))));
    log += line;
    if (!IsAddCommand(command.Command)) return std::nullopt;
    if (answerDelayMs) Sleep(answerDelayMs);
    return nextId++;
  };
  while (handled < count && GetTickCount64() < giveUp) {
    if (receiver.WaitAndHandle(1000, handler)) ++handled;
  }
  return WriteLog(outPath, log, handled == count);
}

const char* StandingName(CommandReceiver::AddState state) {
  switch (state) {
    case CommandReceiver::AddState::Open: return "open";
    case CommandReceiver::AddState::Answered: return "answered";
    case CommandReceiver::AddState::Abandoned: return "abandoned";
  }
  return "?";
}

int ReceiveOpen(const wchar_t* ready, int count, const wchar_t* outPath, DWORD answerDelayMs,
                int32_t idBase) {
  CommandReceiver receiver;
  if (!receiver.IsRegistered()) return 1;
  UniqueHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, ready));
  SetEvent(readyEvent.Get());

  std::string log;
  int32_t nextId = idBase;
  const CommandReceiver::Commit commit = [&](const ModifyLayerInfo& command,
                                             CommandReceiver::AddState state) -> CommandResult {
    char line[96];
    const bool add = IsAddCommand(command.Command);
    std::optional<int32_t> id;
    if (add && state != CommandReceiver::AddState::Abandoned) id = nextId++;
    std::snprintf(line, sizeof(line), "%d %08x %s %d\n", static_cast<int>(command.Command),
                  static_cast<unsigned>(Fnv1a(command.Record, sizeof(command.Record))),
                  add ? StandingName(state) : receiver.HasOpenAdd() ? "during-add" : "-",
                  id ? *id : -1);
    log += line;
    return CommandResult(id);
  };

  int handled = 0;
  std::optional<CommandReceiver::Taken> open;
  ULONGLONG openUntil = 0;
  const ULONGLONG giveUp = GetTickCount64() + 60000;
  while (handled < count && GetTickCount64() < giveUp) {
    if (open && GetTickCount64() >= openUntil) {
      receiver.Complete(*open, true, commit);
      open.reset();
      ++handled;
      continue;
    }
    CommandReceiver::Taken taken;
    if (receiver.TakeUp(taken, true)) {
      if (taken.open && answerDelayMs) {
        open = taken;
        openUntil = GetTickCount64() + answerDelayMs;
      } else {
        receiver.Complete(taken, true, commit);
        ++handled;
      }
      continue;
    }
    WaitForSingleObject(receiver.WakeEvent(), open ? 10 : 100);
  }
  return WriteLog(outPath, log, handled == count);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  const std::wstring sub = argc > 2 ? argv[2] : L"";
  if (mode == L"objects" && sub == L"first" && argc == 5) return ObjectsFirst(argv[3], argv[4]);
  if (mode == L"objects" && sub == L"second") return ObjectsSecond();
  if (mode == L"zelt" && argc == 5) {
    const int32_t a = _wtoi(argv[3]), b = _wtoi(argv[4]);
    return sub == L"write" ? ZeltWrite(a, b) : ZeltExpect(a, b);
  }
  if (mode == L"pixels" && argc == 6) {
    return Pixels(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), static_cast<uint32_t>(_wtoi(argv[5])));
  }
  if (mode == L"receive" && argc == 7) {
    return Receive(argv[2], _wtoi(argv[3]), argv[4], static_cast<DWORD>(_wtoi(argv[5])),
                   _wtoi(argv[6]));
  }
  if (mode == L"receive-open" && argc == 7) {
    return ReceiveOpen(argv[2], _wtoi(argv[3]), argv[4], static_cast<DWORD>(_wtoi(argv[5])),
                       _wtoi(argv[6]));
  }
  std::fprintf(stderr, "contract_peer: bad arguments\n");
  return 100;
}
