#pragma once
// Stand-in layers for the scene's rules: each records what the scene does with it (draws,
// placements, text updates, destruction) into one journal, and can look at the process's
// drawing locks while it is made or destroyed.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter_scene.h"

namespace composertest {

// True when the calling thread holds MUTEX (another thread cannot take it at once).
bool HeldByThisThread(HANDLE mutex);

struct Journal {
  std::vector<std::string> made;       // "<kind letter><id>" as made: S0, I1, T2, C3
  std::vector<std::string> drawn;      // name, with "*" when drawn as selected
  std::vector<std::string> destroyed;  // name
  std::vector<std::pair<std::string, LayerRect>> placements;
  std::vector<std::pair<std::string, std::wstring>> textUpdates;
  // Called as a layer is made or destroyed, with its name.
  std::function<void(const std::string&)> onMake;
  std::function<void(const std::string&)> onDestroy;
};

class StandInLayer : public vcam::RecordUpdatedContent<TextLayerInfo> {
 public:
  StandInLayer(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {
    m_journal.made.push_back(m_name);
    if (m_journal.onMake) m_journal.onMake(m_name);
  }
  ~StandInLayer() override {
    m_journal.destroyed.push_back(m_name);
    if (m_journal.onDestroy) m_journal.onDestroy(m_name);
  }
  void Draw(const vcam::LayerDrawContext&, bool selected) override {
    m_journal.drawn.push_back(selected ? m_name + "*" : m_name);
  }
  void SetPlacement(const LayerRect& placement) override {
    m_journal.placements.emplace_back(m_name, placement);
  }
  void Update(const TextLayerInfo& record) override {
    m_journal.textUpdates.emplace_back(m_name, std::wstring(record.Text));
  }
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
  Journal& m_journal;
};

// Makers whose layers are named by kind letter and the id the record carries when made.
vcam::LayerMakers StandInMakers(Journal& journal);

// Records of each kind that pass the scene's checks: a placement within the picture, a
// font size and a face name.
TextLayerInfo DrawableText();
ImageLayerInfo DrawableImage();
ScreenLayerInfo DrawableScreen();

// Ids of the scene, front (top) first.
std::vector<int32_t> Ids(const vcam::Scene& scene);
// Names of the layers' contents, front first ("-" for a layer without content).
std::vector<std::string> Names(const vcam::Scene& scene);

// The scene as the filter sets it up, with stand-in layers: three drawing mutexes of its own
// (unnamed) and a camera block. The layers are removed, and the journal's calls dropped,
// before the mutexes close.
class StandInScene : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Where a fixture wraps the stand-in makers, to watch what a kind is given.
  virtual void WrapMakers(vcam::LayerMakers&) {}

  Journal journal_;
  CameraLayerInfo camera_{};
  HANDLE captureLock_ = nullptr;
  HANDLE canvasLock_ = nullptr;
  HANDLE fmeLoad_ = nullptr;
  vcam::Scene scene_;
};

// A command with its record at offset 4.
template <class Record>
ModifyLayerInfo Command(LayerCommand code, const Record& record) {
  ModifyLayerInfo command{};
  command.Command = code;
  static_assert(sizeof(Record) <= sizeof(command.Record));
  std::memcpy(command.Record, &record, sizeof record);
  return command;
}

}  // namespace composertest
