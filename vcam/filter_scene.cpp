#include "filter_scene.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "layer_checks.h"
#include "layer_kinds.h"
#include "layer_stacking.h"
#include "profile_format.h"
#include "profile_io.h"

namespace vcam {

using vexlo::LayerKindRow;
using vexlo::win::OptionalMutexRef;

namespace {

template <class Record>
Record RecordOf(const ModifyLayerInfo& command) {
  static_assert(sizeof(Record) <= sizeof(command.Record));
  Record record;
  std::memcpy(&record, command.Record, sizeof record);
  return record;
}

// Leaves the reason a record was refused in the debug output, naming what brought it.
void ReportRefused(const wchar_t* what, const char* why) {
  std::wstring line = L"zelt_vcs: ";
  line += what;
  line += L" refused: ";
  for (const char* c = why; *c; ++c) line += static_cast<wchar_t>(*c);  // plain ASCII
  line += L"\n";
  OutputDebugStringW(line.c_str());
}

// True when WHY is null (the record passed its check); otherwise reports it.
bool Admitted(const wchar_t* what, const char* why) {
  if (why) ReportRefused(what, why);
  return why == nullptr;
}

bool IsDrawnKind(LayerKind kind) { return vexlo::FindLayerKind(kind) != nullptr; }

// A copy of a command's or a profile entry's record, aligned for its kind's type.
struct alignas(8) RecordCopy {
  uint8_t bytes[sizeof(ModifyLayerInfo::Record)];
};

RecordCopy CopyRecord(const void* record, size_t size) {
  RecordCopy copy{};
  std::memcpy(copy.bytes, record, size);
  return copy;
}

// Gives the layer of ID (of any kind) a new placement under its drawing lock (a frame may
// be drawing it); no such layer, nothing changes.
void MoveLayerTo(LayerList& layers, int32_t id, const LayerRect& placement, LockRef drawingLock) {
  for (SceneLayer& layer : layers) {
    if (layer.Id != id || !layer.Content) continue;
    const std::lock_guard<LockRef> drawing(drawingLock);
    layer.Content->SetPlacement(placement);
  }
}

}  // namespace

// --- Scene ---------------------------------------------------------------------------------

Scene::Scene() { SetProfilePath(kInitialProfilePath); }

Scene::~Scene() = default;

void Scene::SetServices(SceneServices services) { m_services = std::move(services); }

void Scene::SetProfilePath(const wchar_t* path) {
  std::memset(m_profilePath, 0, sizeof m_profilePath);
  if (!path) return;
  for (size_t i = 0; i + 1 < kProfilePathChars && path[i]; ++i) m_profilePath[i] = path[i];
}

namespace {

// The one place that knows which of the makers makes each kind.
std::unique_ptr<LayerContent> MakeContent(const LayerMakers& makers, LayerKind kind,
                                          const void* record) {
  switch (kind) {
    case LayerKind::Screen:
      if (makers.screen) return makers.screen(*static_cast<const ScreenLayerInfo*>(record));
      break;
    case LayerKind::Image:
      if (makers.image) return makers.image(*static_cast<const ImageLayerInfo*>(record));
      break;
    case LayerKind::Text:
      if (makers.text) return makers.text(*static_cast<const TextLayerInfo*>(record));
      break;
    case LayerKind::Camera:
      if (makers.camera) return makers.camera();
      break;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<LayerContent> Scene::Make(LayerKind kind, const void* record) const {
  return MakeContent(m_services.makers, kind, record);
}

std::shared_ptr<LayerPreparer::Ticket> Scene::SubmitSlowMaking(const LayerKindRow& row,
                                                               const void* record) const {
  if (!row.slowToMake || !m_services.preparer) return nullptr;
  // The job keeps its own copies: it may run on after this command is done.
  return m_services.preparer->Submit(
      [makers = m_services.makers, kind = row.kind, copy = CopyRecord(record, row.recordSize)] {
        return MakeContent(makers, kind, copy.bytes);
      });
}

void Scene::MakeOrSubmit(const LayerKindRow& row, void* record,
                         std::shared_ptr<LayerPreparer::Ticket>& ticket,
                         std::unique_ptr<LayerContent>& content) const {
  ticket = SubmitSlowMaking(row, record);
  if (!ticket) content = Make(row.kind, record);
}

bool Scene::TakePicture(LayerPreparer::Ticket& ticket, LayerPreparer::Clock::time_point deadline,
                        std::unique_ptr<LayerContent>& content) {
  if (ticket.Wait(deadline, content)) return true;
  ReportRefused(L"a picture", "it was not ready within the bound; its layer has no picture");
  return false;
}

int32_t Scene::Insert(LayerKind kind, std::unique_ptr<LayerContent> content, int32_t id,
                      int32_t visible) {
  SceneLayer layer;
  layer.Id = id;
  layer.Visible = visible;
  layer.Selected = 0;
  layer.Kind = kind;
  layer.Content = std::move(content);
  std::unique_lock<LockRef> canvas(m_services.canvasLock, std::defer_lock);
  const LayerKindRow* row = vexlo::FindLayerKind(kind);
  if (row && row->addedUnderCanvasLock) canvas.lock();
  m_layers.push_front(std::move(layer));
  CountLayers();
  return id;
}

void Scene::RemoveAt(LayerList::iterator it) {
  // Its drawing resources are released under the lock its drawing takes.
  const LayerKindRow* row = vexlo::FindLayerKind(it->Kind);
  LockRef& drawingLock = row && row->drawsUnderCaptureLock ? m_services.captureLock
                                                           : m_services.canvasLock;
  const std::lock_guard<LockRef> lock(drawingLock);
  m_layers.erase(it);
  CountLayers();
}

void Scene::RemoveAll() {
  while (!m_layers.empty()) RemoveAt(m_layers.begin());
}

bool Scene::HasRoom(const wchar_t* what) const {
  if (m_layers.size() < kMaxSceneLayers) return true;
  ReportRefused(what, "the scene holds the most layers it may");
  return false;
}

std::optional<int32_t> Scene::NextId() const {
  if (m_layers.size() >= kMaxSceneLayers) return std::nullopt;
  return vexlo::NextLayerId(m_layers);
}

PreparedCommand Scene::Prepare(const ModifyLayerInfo& command,
                               std::optional<int32_t> newId) const {
  PreparedCommand prepared = BeginPrepare(command, newId);
  AwaitContent(prepared);
  return prepared;
}

void Scene::AwaitContent(PreparedCommand& prepared) {
  if (!prepared.pending) return;
  prepared.late = !TakePicture(*prepared.pending, prepared.pendingDeadline, prepared.content);
  prepared.pending->SignalWhenDone(nullptr);  // a late job signals nobody's event
  prepared.pending.reset();
}

PreparedCommand Scene::BeginPrepare(const ModifyLayerInfo& command,
                                    std::optional<int32_t> newId) const {
  PreparedCommand prepared;
  if (const LayerKindRow* row = vexlo::KindAddedBy(command.Command)) {
    if (newId) PrepareAdd(*row, command, *newId, prepared);  // else full: Apply refuses it
  } else if (command.Command == LayerCommand::LoadProfile) {
    PrepareLoadProfile(RecordOf<LoadProfileArgs>(command), prepared);
  }
  return prepared;
}

void Scene::PrepareAdd(const LayerKindRow& row, const ModifyLayerInfo& command, int32_t newId,
                       PreparedCommand& prepared) const {
  // A camera layer's data is the shared camera block, not the copy in the command: its kind
  // has no check, and its maker reads nothing of the record.
  prepared.admitted =
      Admitted(row.addName, vexlo::CheckLayerRecord(row, command.Record, sizeof command.Record));
  if (!prepared.admitted) return;
  RecordCopy record = CopyRecord(command.Record, row.recordSize);
  *row.idIn(record.bytes) = newId;
  MakeOrSubmit(row, record.bytes, prepared.pending, prepared.content);
  if (prepared.pending)
    prepared.pendingDeadline = LayerPreparer::Clock::now() + m_services.pictureBound;
}

std::optional<int32_t> Scene::InsertAdded(const wchar_t* what, LayerKind kind,
                                          PreparedCommand& prepared, AddState state) {
  if (state == AddState::Abandoned) return std::nullopt;
  if (prepared.late && state == AddState::Open) {
    ReportRefused(what, "its picture was not ready within the bound");
    return std::nullopt;
  }
  if (!HasRoom(what) || !prepared.admitted) return std::nullopt;
  // Answered elsewhere while the picture was late here: the layer enters without it, so
  // this scene keeps the ids of the others.
  return Insert(kind, std::move(prepared.content), vexlo::NextLayerId(m_layers), 1);
}

std::optional<int32_t> Scene::Apply(const ModifyLayerInfo& command) {
  return Apply(command, Prepare(command, NextId()));
}

std::optional<int32_t> Scene::Apply(const ModifyLayerInfo& command, PreparedCommand prepared,
                                    AddState state) {
  if (const LayerKindRow* row = vexlo::KindAddedBy(command.Command)) {
    return InsertAdded(row->addName, row->kind, prepared, state);
  }
  if (const LayerKindRow* row = vexlo::KindUpdatedBy(command.Command)) {
    ApplyUpdate(*row, command);
    return std::nullopt;
  }
  switch (command.Command) {
    case LayerCommand::RemoveLayer: {
      const RemoveLayerRequest remove = DecodeRemoveLayer(RecordOf<LayerCommandArgs>(command));
      for (auto it = m_layers.begin(); it != m_layers.end(); ++it) {
        if (it->Id == remove.id && static_cast<int32_t>(it->Kind) == remove.kind) {
          RemoveAt(it);
          break;
        }
      }
      return std::nullopt;
    }
    case LayerCommand::MoveLayer: {
      const MoveLayerRequest move = DecodeMoveLayer(RecordOf<LayerCommandArgs>(command));
      vexlo::MoveLayer(m_layers, move.targetId, move.movedId, move.toBottom);
      return std::nullopt;
    }
    case LayerCommand::ClearLayers: RemoveAll(); return std::nullopt;
    case LayerCommand::LoadProfile:
      ApplyLoadProfile(RecordOf<LoadProfileArgs>(command), prepared);
      return std::nullopt;
    case LayerCommand::SetVisible: {
      const SetVisibleRequest shown = DecodeSetVisible(RecordOf<LayerCommandArgs>(command));
      for (SceneLayer& layer : m_layers) {
        if (layer.Id == shown.id) {
          layer.Visible = shown.visible;
          break;
        }
      }
      return std::nullopt;
    }
    case LayerCommand::SelectLayer: {
      const SelectLayerRequest select = DecodeSelectLayer(RecordOf<LayerCommandArgs>(command));
      for (SceneLayer& layer : m_layers) {
        layer.Selected =
            static_cast<int32_t>(layer.Kind) == select.kind && layer.Id == select.id ? 1 : 0;
      }
      m_selectionShown = true;
      return std::nullopt;
    }
    case LayerCommand::ClearSelection:
      for (SceneLayer& layer : m_layers) layer.Selected = 0;
      m_selectionShown = false;
      return std::nullopt;
    default:  // the adds and updates went above
      break;
  }
  return std::nullopt;  // any other code: nothing
}

void Scene::ApplyUpdate(const LayerKindRow& row, const ModifyLayerInfo& command) {
  RecordCopy record = CopyRecord(command.Record, row.recordSize);
  const int32_t id = *row.idIn(record.bytes);
  if (!row.updateCarriesRecord) {
    // Only the placement counts; it goes to the layer of that id whatever its kind.
    const LayerRect& placement = *row.placementIn(record.bytes);
    if (!Admitted(row.updateName, vexlo::CheckRect(placement))) return;
    MoveLayerTo(m_layers, id, placement, m_services.captureLock);
    return;
  }
  if (!Admitted(row.updateName, vexlo::CheckLayerRecord(row, record.bytes, row.recordSize))) return;
  for (SceneLayer& layer : m_layers) {
    if (layer.Id == id && layer.Kind == row.kind) {
      if (!layer.Content) break;
      const std::lock_guard<LockRef> drawing(m_services.captureLock);
      layer.Content->UpdateRecord(record.bytes);
      break;
    }
  }
}

namespace {

// At most 261 characters and the terminating zero; the command's field holds 260, so a path
// that fills it is cut at its 260th character.
std::wstring ProfilePathOf(const LoadProfileArgs& args) {
  std::wstring path;
  for (size_t i = 0; i < kMaxPathChars && i + 1 < kProfilePathChars && args.Path[i]; ++i)
    path += args.Path[i];
  return path;
}

}  // namespace

bool Scene::PrepareLoadProfile(const LoadProfileArgs& args, PreparedCommand& prepared) const {
  // The studio holds "FME LOAD" from before it writes the file until after it has sent
  // this command: having it here means the file is complete. The wait is bounded: a studio
  // that never lets go (hung, or stopped in a debugger) costs one late profile, not a stuck
  // command worker. Giving up leaves the scene and its profile path as they were.
  OptionalMutexRef fmeLoadRef = m_services.fmeLoad;  // a reference to the process's mutex
  std::unique_lock<OptionalMutexRef> fmeLoad(fmeLoadRef, std::defer_lock);
  if (!fmeLoad.try_lock_for(m_services.fmeLoadBound)) return false;
  prepared.profileLayers = PrepareProfile(ProfilePathOf(args));
  prepared.profileRead = true;
  return true;
}

void Scene::ApplyLoadProfile(const LoadProfileArgs& args, PreparedCommand& prepared) {
  if (!prepared.profileRead) return;
  RemoveAll();
  SetProfilePath(ProfilePathOf(args).c_str());
  InsertProfile(prepared.profileLayers);
}

const char* Scene::CheckEntry(const LayerKindRow& row, vexlo::ProfileEntry& entry) {
  if (const char* why = vexlo::CheckLayerId(entry.Id)) return why;
  return vexlo::CheckLayerRecord(row, row.entryRecordIn(entry), row.recordSize);
}

std::vector<PreparedLayer> Scene::PrepareProfile(const std::wstring& path) const {
  std::vector<vexlo::ProfileEntry> entries;
  CameraLayerInfo scratch{};
  CameraLayerInfo& cameraBlock = m_services.cameraBlock ? *m_services.cameraBlock : scratch;
  // Screen records come back prepared (working fields clear, size at adding = placement
  // size), camera records are already copied into the camera block, other kinds skipped;
  // the reading stops at the most layers a scene holds.
  vexlo::ReadProfileForFilter(path, entries, cameraBlock, kMaxSceneLayers);

  std::vector<PreparedLayer> layers;
  layers.reserve(entries.size());
  // The pictures are all put in line first, then waited for together: one slow picture
  // costs its own layer, within one bound for the whole profile.
  struct PendingPicture {
    size_t layer;
    std::shared_ptr<LayerPreparer::Ticket> ticket;
  };
  std::vector<PendingPicture> pictures;
  const auto deadline = LayerPreparer::Clock::now() + m_services.pictureBound;
  for (vexlo::ProfileEntry& entry : entries) {
    const LayerKindRow* row = vexlo::FindLayerKind(entry.Kind);
    if (!row) continue;  // not read: a kind this build does not know
    PreparedLayer layer;
    layer.kind = row->kind;
    layer.id = entry.Id;
    layer.visible = entry.Visible;
    if (!Admitted(L"a profile's layer", CheckEntry(*row, entry))) continue;
    void* record = row->entryRecordIn(entry);
    *row->idIn(record) = entry.Id;
    std::shared_ptr<LayerPreparer::Ticket> ticket;
    MakeOrSubmit(*row, record, ticket, layer.content);
    if (ticket) pictures.push_back({layers.size(), std::move(ticket)});
    layers.push_back(std::move(layer));
  }
  for (PendingPicture& picture : pictures)
    TakePicture(*picture.ticket, deadline, layers[picture.layer].content);
  return layers;
}

int Scene::InsertProfile(std::vector<PreparedLayer>& layers) {
  int added = 0;
  for (PreparedLayer& layer : layers) {
    if (!HasRoom(L"a profile's layer")) break;
    Insert(layer.kind, std::move(layer.content), layer.id, layer.visible);
    ++added;
  }
  return added;
}

int Scene::LoadProfileFile(const std::wstring& path) {
  std::vector<PreparedLayer> layers = PrepareProfile(path);
  return InsertProfile(layers);
}

void Scene::CollectDrawList(DrawList& list) const {
  list.clear();
  for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
    if (it->Visible == 0 || !IsDrawnKind(it->Kind) || !it->Content) continue;
    list.push_back({it->Content, it->Selected != 0});
  }
}

size_t Scene::Snapshot(SceneRow* rows, size_t capacity) const {
  size_t i = 0;
  for (const SceneLayer& layer : m_layers) {
    if (rows && i < capacity) {
      rows[i] = {layer.Id, static_cast<int32_t>(layer.Kind), layer.Visible, layer.Selected};
    }
    ++i;
  }
  return i;
}

}  // namespace vcam
