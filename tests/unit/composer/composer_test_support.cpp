#include "composer_test_support.h"

#include <cwchar>

#include "named_mutex.h"

namespace composertest {

namespace {

DWORD WINAPI TryTake(void* parameter) {
  HANDLE mutex = static_cast<HANDLE>(parameter);
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    ReleaseMutex(mutex);
    return 0;  // free
  }
  return 1;  // held by someone else
}

std::string NameOf(char kind, int32_t id) { return kind + std::to_string(id); }

}  // namespace

bool HeldByThisThread(HANDLE mutex) {
  // Held by this thread when another thread cannot take it at once, and this one can
  // (mutexes are recursive for their owner).
  HANDLE thread = CreateThread(nullptr, 0, TryTake, mutex, 0, nullptr);
  if (!thread) return false;
  WaitForSingleObject(thread, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code == 1;
}

TextLayerInfo DrawableText() {
  TextLayerInfo record{};
  std::wcscpy(record.FaceName, L"Arial");
  record.FontSize = 30;
  record.Placement = {0.1f, 0.8f, 0.5f, 0.1f};
  return record;
}

ImageLayerInfo DrawableImage() {
  ImageLayerInfo record{};
  record.Placement = {0.5f, 0.5f, 0.25f, 0.25f};
  return record;
}

ScreenLayerInfo DrawableScreen() {
  ScreenLayerInfo record{};
  record.Source = {0.0f, 0.0f, 0.5f, 0.5f};
  record.Placement = {0.0f, 0.0f, 0.5f, 0.5f};
  return record;
}

vcam::LayerMakers StandInMakers(Journal& journal) {
  vcam::LayerMakers makers;
  makers.screen = [&journal](const ScreenLayerInfo& record) {
    return std::make_unique<StandInLayer>(NameOf('S', record.Id), journal);
  };
  makers.image = [&journal](const ImageLayerInfo& record) {
    return std::make_unique<StandInLayer>(NameOf('I', record.Id), journal);
  };
  makers.text = [&journal](const TextLayerInfo& record) {
    return std::make_unique<StandInLayer>(NameOf('T', record.Id), journal);
  };
  makers.camera = [&journal]() { return std::make_unique<StandInLayer>("C", journal); };
  return makers;
}

std::vector<int32_t> Ids(const vcam::Scene& scene) {
  std::vector<int32_t> ids;
  for (const vcam::SceneLayer& layer : scene.Layers()) ids.push_back(layer.Id);
  return ids;
}

std::vector<std::string> Names(const vcam::Scene& scene) {
  std::vector<std::string> names;
  for (const vcam::SceneLayer& layer : scene.Layers()) {
    const auto* content = dynamic_cast<const StandInLayer*>(layer.Content.get());
    names.push_back(content ? content->Name() : "-");
  }
  return names;
}

void StandInScene::SetUp() {
  captureLock_ = CreateMutexW(nullptr, FALSE, nullptr);
  canvasLock_ = CreateMutexW(nullptr, FALSE, nullptr);
  fmeLoad_ = CreateMutexW(nullptr, FALSE, nullptr);
  vcam::SceneServices services;
  services.makers = StandInMakers(journal_);
  WrapMakers(services.makers);
  services.captureLock = vexlo::win::OptionalMutexRef(captureLock_);
  services.canvasLock = vexlo::win::OptionalMutexRef(canvasLock_);
  services.fmeLoad = vexlo::win::OptionalMutexRef(fmeLoad_);
  services.cameraBlock = &camera_;
  scene_.SetServices(std::move(services));
}

void StandInScene::TearDown() {
  journal_.onMake = nullptr;
  journal_.onDestroy = nullptr;
  scene_.RemoveAll();
  for (HANDLE h : {captureLock_, canvasLock_, fmeLoad_}) CloseHandle(h);
}

}  // namespace composertest
