#include "filter_scene.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "layer_checks.h"
#include "layer_stacking.h"
#include "profile_format.h"
#include "profile_io.h"

namespace vcam {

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

bool IsDrawnKind(LayerKind kind) {
  return kind == LayerKind::Screen || kind == LayerKind::Image || kind == LayerKind::Text ||
         kind == LayerKind::Camera;
}

// Gives the layer of ID (of any kind) a new placement; no such layer, nothing changes.
void MoveLayerTo(LayerList& layers, int32_t id, const LayerRect& placement) {
  for (SceneLayer& layer : layers) {
    if (layer.Id == id && layer.Content) layer.Content->SetPlacement(placement);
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

std::unique_ptr<LayerContent> Scene::Make(LayerKind kind, const void* record) {
  const LayerMakers& makers = m_services.makers;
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

int32_t Scene::AddLayer(LayerKind kind, std::unique_ptr<LayerContent> content, int32_t id,
                        int32_t visible) {
  SceneLayer layer;
  layer.Id = id;
  layer.Visible = visible;
  layer.Selected = 0;
  layer.Kind = kind;
  layer.Content = std::move(content);
  m_layers.push_front(std::move(layer));
  return id;
}

void Scene::RemoveAt(LayerList::iterator it) {
  // A screen layer's capture bitmap is used under CaptureLock; every other kind's drawing
  // resources are released under CanvasLock.
  OptionalMutexRef& drawingLock =
      it->Kind == LayerKind::Screen ? m_services.captureLock : m_services.canvasLock;
  const std::lock_guard<OptionalMutexRef> lock(drawingLock);
  m_layers.erase(it);
}

void Scene::RemoveAll() {
  while (!m_layers.empty()) RemoveAt(m_layers.begin());
}

bool Scene::HasRoom(const wchar_t* what) const {
  if (m_layers.size() < kMaxSceneLayers) return true;
  ReportRefused(what, "the scene holds the most layers it may");
  return false;
}

std::optional<int32_t> Scene::Apply(const ModifyLayerInfo& command) {
  switch (command.Command) {
    case LayerCommand::AddText: {
      TextLayerInfo record = RecordOf<TextLayerInfo>(command);
      if (!Admitted(L"AddText", CheckTextRecord(record)) || !HasRoom(L"AddText"))
        return std::nullopt;
      record.Id = vexlo::NextLayerId(m_layers);
      return AddLayer(LayerKind::Text, Make(LayerKind::Text, &record), record.Id, 1);
    }
    case LayerCommand::AddImage: {
      ImageLayerInfo record = RecordOf<ImageLayerInfo>(command);
      if (!Admitted(L"AddImage", CheckImageRecord(record)) || !HasRoom(L"AddImage"))
        return std::nullopt;
      record.Id = vexlo::NextLayerId(m_layers);
      const std::lock_guard<OptionalMutexRef> canvas(m_services.canvasLock);
      return AddLayer(LayerKind::Image, Make(LayerKind::Image, &record), record.Id, 1);
    }
    case LayerCommand::AddScreen: {
      ScreenLayerInfo record = RecordOf<ScreenLayerInfo>(command);
      if (!Admitted(L"AddScreen", CheckScreenRecord(record)) || !HasRoom(L"AddScreen"))
        return std::nullopt;
      record.Id = vexlo::NextLayerId(m_layers);
      return AddLayer(LayerKind::Screen, Make(LayerKind::Screen, &record), record.Id, 1);
    }
    case LayerCommand::AddCamera: {
      // The camera's data is the shared camera block, not the copy in the command.
      if (!HasRoom(L"AddCamera")) return std::nullopt;
      const int32_t id = vexlo::NextLayerId(m_layers);
      return AddLayer(LayerKind::Camera, Make(LayerKind::Camera, nullptr), id, 1);
    }
    case LayerCommand::UpdateScreen: {
      const ScreenLayerInfo record = RecordOf<ScreenLayerInfo>(command);
      if (!Admitted(L"UpdateScreen", CheckRect(record.Placement))) return std::nullopt;
      MoveLayerTo(m_layers, record.Id, record.Placement);
      return std::nullopt;
    }
    case LayerCommand::UpdateImage: {
      const ImageLayerInfo record = RecordOf<ImageLayerInfo>(command);
      if (!Admitted(L"UpdateImage", CheckRect(record.Placement))) return std::nullopt;
      MoveLayerTo(m_layers, record.Id, record.Placement);
      return std::nullopt;
    }
    case LayerCommand::UpdateText: {
      const TextLayerInfo record = RecordOf<TextLayerInfo>(command);
      if (!Admitted(L"UpdateText", CheckTextRecord(record))) return std::nullopt;
      for (SceneLayer& layer : m_layers) {
        if (layer.Id == record.Id && layer.Kind == LayerKind::Text) {
          if (layer.Content) layer.Content->UpdateText(record);
          break;
        }
      }
      return std::nullopt;
    }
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
      LoadProfileCommand(RecordOf<LoadProfileArgs>(command));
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
  }
  return std::nullopt;  // any other code: nothing
}

bool Scene::LoadProfileCommand(const LoadProfileArgs& args) {
  // The studio holds "FME LOAD" from before it writes the file until after it has sent
  // this command: taking it here means the file is complete. The wait is bounded, for it
  // runs under SceneLock and every frame waits for that: a studio that never lets go (hung,
  // or stopped in a debugger) costs one late profile, not a frozen camera. Giving up leaves
  // the scene and its profile path as they were.
  std::unique_lock<OptionalMutexRef> fmeLoad(m_services.fmeLoad, std::defer_lock);
  if (!fmeLoad.try_lock_for(m_services.fmeLoadBound)) return false;
  RemoveAll();
  // At most 261 characters and the terminating zero; the command's field holds 260, so a
  // path that fills it is cut at its 260th character.
  wchar_t path[kProfilePathChars] = {};
  for (size_t i = 0; i < kMaxPathChars && i + 1 < kProfilePathChars && args.Path[i]; ++i)
    path[i] = args.Path[i];
  SetProfilePath(path);
  LoadProfileFile(m_profilePath);
  return true;
}

const char* Scene::CheckEntry(const vexlo::ProfileEntry& entry) {
  if (const char* why = CheckLayerId(entry.Id)) return why;
  switch (static_cast<LayerKind>(entry.Kind)) {
    case LayerKind::Screen: return CheckScreenRecord(entry.Screen);
    case LayerKind::Image: return CheckImageRecord(entry.Image);
    case LayerKind::Text: return CheckTextRecord(entry.Text);
    default: return nullptr;
  }
}

int Scene::LoadProfileFile(const std::wstring& path) {
  std::vector<vexlo::ProfileEntry> entries;
  CameraLayerInfo scratch{};
  CameraLayerInfo& cameraBlock = m_services.cameraBlock ? *m_services.cameraBlock : scratch;
  // Screen records come back prepared (working fields clear, size at adding = placement
  // size), camera records are already copied into the camera block, other kinds skipped.
  vexlo::ReadProfileForFilter(path, entries, cameraBlock, kMaxSceneLayers);

  int added = 0;
  for (vexlo::ProfileEntry& entry : entries) {
    if (!HasRoom(L"a profile's layer")) break;
    const LayerKind kind = static_cast<LayerKind>(entry.Kind);
    if (!Admitted(L"a profile's layer", CheckEntry(entry))) continue;
    switch (kind) {
      case LayerKind::Screen:
        entry.Screen.Id = entry.Id;
        AddLayer(kind, Make(kind, &entry.Screen), entry.Id, entry.Visible);
        break;
      case LayerKind::Image: {
        entry.Image.Id = entry.Id;
        const std::lock_guard<OptionalMutexRef> canvas(m_services.canvasLock);
        AddLayer(kind, Make(kind, &entry.Image), entry.Id, entry.Visible);
        break;
      }
      case LayerKind::Text:
        entry.Text.Id = entry.Id;
        AddLayer(kind, Make(kind, &entry.Text), entry.Id, entry.Visible);
        break;
      case LayerKind::Camera: AddLayer(kind, Make(kind, nullptr), entry.Id, entry.Visible); break;
      default: continue;
    }
    ++added;
  }
  return added;
}

void Scene::Draw(const LayerDrawContext& context) const {
  for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
    if (it->Visible == 0 || !IsDrawnKind(it->Kind) || !it->Content) continue;
    it->Content->Draw(context, it->Selected != 0);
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
