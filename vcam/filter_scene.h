#pragma once
// The filter's scene: the list of layers of one process (front = top of the picture), the
// selection state, the profile path, and everything the command worker and the profile
// loading do to them.
//
// The scene itself takes no lock: every member that reads or changes the list is called with
// SceneLock held (the command worker for each command, the start-up while it loads the
// profile, the composer while it takes the list of layers a frame draws). A frame draws that
// list without SceneLock, so a command never waits for a whole frame's drawing: it shares
// each layer's content, and the content's own drawing lock keeps a command and the drawing
// of the same layer apart. Inside, the scene takes the drawing lock each step needs
// (CaptureLock to remove a screen layer or to change the content of a screen, image or text
// layer, CanvasLock to add an image layer or remove any other layer). Lock order: SceneLock,
// then CaptureLock or CanvasLock; never both of the last two at once; the drawing takes
// either without SceneLock.
//
// A command runs in two steps. Prepare checks its record and makes what it adds (decoding
// and scaling a picture, reading a profile file under "FME LOAD", waited for at most
// SceneServices::fmeLoadBound) without any lock, for that may take longer than a frame;
// Apply then changes the list under SceneLock, which every frame waits for.
//
// Pictures are made on the preparer's threads (layer_preparer.h) and waited for at most
// SceneServices::pictureBound: an image add whose picture is late is refused, a profile's
// image layer whose picture is late enters the scene without it (ids and stacking stay those
// of the file, which the studio lists), so one slow picture costs one layer, not the command
// worker nor the load.
//
// The kinds' constructors are handed in (LayerMakers), so that the rules here can be tested
// with stand-in layers.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_channel.h"
#include "drawing_lock.h"
#include "layer_kinds.h"
#include "layer_preparer.h"
#include "layer_records.h"
#include "profile_format.h"
#include "named_mutex.h"
#include "scene_layer.h"

namespace vcam {

// Front = top of the picture, back = bottom.
using LayerList = std::list<SceneLayer>;

// Makes the content of a new layer of each kind (the capture and overlay libraries' Make*).
// A maker that is empty, or returns null, still gives a layer (with no drawing content).
struct LayerMakers {
  std::function<std::unique_ptr<LayerContent>(const ScreenLayerInfo&)> screen;
  std::function<std::unique_ptr<LayerContent>(const ImageLayerInfo&)> image;
  std::function<std::unique_ptr<LayerContent>(const TextLayerInfo&)> text;
  std::function<std::unique_ptr<LayerContent>()> camera;
};

// How long LoadProfile waits for "FME LOAD". The studio holds it only while it writes a
// profile file and sends the command, well under this.
inline constexpr std::chrono::milliseconds kFmeLoadBound{5000};

// What the scene needs from its process. Empty locks are skipped (a lock that could not be
// made is not taken); a null camera block makes profile loading read camera records into
// a scratch record.
struct SceneServices {
  LayerMakers makers;
  LockRef captureLock;                       // the composer's own locks
  LockRef canvasLock;
  vexlo::win::OptionalMutexRef fmeLoad;      // "FME LOAD"
  std::chrono::milliseconds fmeLoadBound = kFmeLoadBound;
  CameraLayerInfo* cameraBlock = nullptr;    // the shared "zelt_vcs_shared_camera_info"
  // Where pictures are made; null: by the caller of Prepare, without a bound.
  LayerPreparer* preparer = nullptr;
  std::chrono::milliseconds pictureBound = kPictureBound;
};

// Where an add stands when it is applied (the command channel decides it).
using AddState = vexlo::CommandReceiver::AddState;

// ProfilePath holds 262 characters, the terminating zero included; LoadProfile copies at
// most 261 characters of the command's path.
inline constexpr size_t kProfilePathChars = 262;
inline constexpr wchar_t kInitialProfilePath[] = L"profile.pro";

// A layer made from a profile's entry, not yet in the scene.
struct PreparedLayer {
  LayerKind kind = LayerKind::Screen;
  int32_t id = 0;
  int32_t visible = 0;
  std::unique_ptr<LayerContent> content;
};

// What Prepare made for one command.
struct PreparedCommand {
  // Adds: the record passed its check, and the new layer's content (null when its kind's
  // maker gave none: the layer is still added).
  bool admitted = false;
  std::unique_ptr<LayerContent> content;
  // Adds: the content was not made within the picture bound.
  bool late = false;
  // Adds whose content is being made on the preparer (BeginPrepare): what to wait for, and
  // until when. AwaitContent takes it.
  std::shared_ptr<LayerPreparer::Ticket> pending;
  LayerPreparer::Clock::time_point pendingDeadline{};
  // LoadProfile: "FME LOAD" was had, and the file's layers in file order (at most
  // kMaxSceneLayers, each one checked).
  bool profileRead = false;
  std::vector<PreparedLayer> profileLayers;
};

// One row of a scene snapshot (the test export of the module writes these).
struct SceneRow {
  int32_t Id;
  int32_t Kind;
  int32_t Visible;
  int32_t Selected;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Set once the process's locks and shared blocks exist (before the first command).
  void SetServices(SceneServices services);

  // The id the next add gives; none when the scene holds kMaxSceneLayers (under SceneLock).
  std::optional<int32_t> NextId() const;

  // The first step of a command, without SceneLock: checks an add's record and makes its
  // content (NEWID is the id it is expected to get, handed to the maker; without one
  // nothing is made, for the add will be refused), or reads a LoadProfile's file and makes
  // its layers. Reads nothing of the layer list.
  PreparedCommand Prepare(const ModifyLayerInfo& command, std::optional<int32_t> newId) const;
  // Prepare without the wait: an add's content that is made on the preparer is left
  // pending in the result (the command worker goes on with other commands meanwhile).
  PreparedCommand BeginPrepare(const ModifyLayerInfo& command,
                               std::optional<int32_t> newId) const;
  // Waits for a pending content until its deadline (no lock); after it the content is
  // taken, or the add is marked late. Nothing when none is pending.
  static void AwaitContent(PreparedCommand& prepared);

  // Acts on one command of the block, with what Prepare made for it. For the four add
  // commands the result is the new layer's id; every other command gives nothing. Unknown
  // codes and ids that no layer has change nothing; a LoadProfile that could not have
  // "FME LOAD" within the bound changes nothing either. An add is carried out only when
  // STATE allows: never when abandoned; when open, only with its content made in time; when
  // another process answered it already, also without its content (which was late here).
  std::optional<int32_t> Apply(const ModifyLayerInfo& command, PreparedCommand prepared,
                               AddState state = AddState::Open);
  // Both steps in one, for a caller that holds SceneLock throughout.
  std::optional<int32_t> Apply(const ModifyLayerInfo& command);

  // Reads a profile file and puts each layer it holds at the front, with the file's id and
  // visible flag, not selected (the last entry ends on top). A file that cannot be opened
  // adds nothing; a read that fails keeps the layers read so far. Returns the number of
  // layers added.
  int LoadProfileFile(const std::wstring& path);

  // Removes every layer, each under its kind's lock.
  void RemoveAll();

  // Under SceneLock: replaces LIST's contents with the visible layers that have content,
  // bottom to top, each with its selected flag (the list keeps its storage from frame to
  // frame).
  void CollectDrawList(DrawList& list) const;

  const LayerList& Layers() const { return m_layers; }
  // The number of layers as last changed, readable without SceneLock: a frame that reads 0
  // has nothing to take under it (a layer added meanwhile shows from the next frame on).
  size_t CountWithoutLock() const { return m_count.load(std::memory_order_acquire); }
  bool SelectionShown() const { return m_selectionShown; }
  // The profile last loaded or asked for ("profile.pro" until then).
  const wchar_t* ProfilePath() const { return m_profilePath; }
  void SetProfilePath(const wchar_t* path);

  // Rows of the layers, front first; at most capacity rows are written. Returns the count of
  // layers (which may exceed capacity).
  size_t Snapshot(SceneRow* rows, size_t capacity) const;

 private:
  // RECORD is of KIND's record type (the camera's maker reads none).
  std::unique_ptr<LayerContent> Make(LayerKind kind, const void* record) const;
  // The content of a kind that is slow to make, put on the preparer (when there is one);
  // null: the caller makes it.
  std::shared_ptr<LayerPreparer::Ticket> SubmitSlowMaking(const vexlo::LayerKindRow& row,
                                                          const void* record) const;
  // Submits the content's making (TICKET set) or makes it here (CONTENT set).
  void MakeOrSubmit(const vexlo::LayerKindRow& row, void* record,
                    std::shared_ptr<LayerPreparer::Ticket>& ticket,
                    std::unique_ptr<LayerContent>& content) const;
  // Checks an add's record and makes its content with the id NEWID.
  void PrepareAdd(const vexlo::LayerKindRow& row, const ModifyLayerInfo& command, int32_t newId,
                  PreparedCommand& prepared) const;
  // An update command of ROW's kind: a new placement, or the whole record.
  void ApplyUpdate(const vexlo::LayerKindRow& row, const ModifyLayerInfo& command);
  // Waits for a submitted picture until DEADLINE; false when it was late.
  static bool TakePicture(LayerPreparer::Ticket& ticket, LayerPreparer::Clock::time_point deadline,
                          std::unique_ptr<LayerContent>& content);
  // Puts a made layer at the front (an image layer under CanvasLock).
  int32_t Insert(LayerKind kind, std::unique_ptr<LayerContent> content, int32_t id,
                 int32_t visible);
  // An add's new layer, with the next id, when the scene has room and the record passed.
  std::optional<int32_t> InsertAdded(const wchar_t* what, LayerKind kind,
                                     PreparedCommand& prepared, AddState state);
  void RemoveAt(LayerList::iterator it);
  // Reads the file at PATH and makes its layers (no lock).
  std::vector<PreparedLayer> PrepareProfile(const std::wstring& path) const;
  // Puts a profile's layers at the front in file order; returns how many entered.
  int InsertProfile(std::vector<PreparedLayer>& layers);
  bool PrepareLoadProfile(const LoadProfileArgs& args, PreparedCommand& prepared) const;
  void ApplyLoadProfile(const LoadProfileArgs& args, PreparedCommand& prepared);
  // False, with the reason in the debug output, when the scene holds kMaxSceneLayers already.
  bool HasRoom(const wchar_t* what) const;
  // The checks of a profile's layer, by its kind; null when it may enter the scene.
  static const char* CheckEntry(const vexlo::LayerKindRow& row, vexlo::ProfileEntry& entry);

  // Sets m_count after the list changed size.
  void CountLayers() { m_count.store(m_layers.size(), std::memory_order_release); }

  LayerList m_layers;
  std::atomic<size_t> m_count{0};
  SceneServices m_services;
  bool m_selectionShown = false;
  wchar_t m_profilePath[kProfilePathChars] = {};
};

}  // namespace vcam
