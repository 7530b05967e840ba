// Pictures are made off the command worker's path and waited for within a bound: an image
// add whose picture is in time enters, one whose picture is late is refused (or, when
// another camera already answered it, enters without its picture), a picture that fails
// leaves its layer without one, and a profile's late picture costs only its own layer, with
// one bound for the whole profile. The makers are stand-ins whose speed the test sets by the
// picture's file name.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "composer_test_support.h"
#include "filter_scene.h"
#include "layer_preparer.h"
#include "profile_format.h"
#include "profile_test_support.h"
#include "scoped_handle.h"

using namespace composertest;
using namespace vexlo::test;
using vcam::AddState;
using vcam::LayerPreparer;
using vcam::Scene;
using vcam::SceneServices;
using vexlo::win::UniqueHandle;
using Ints = std::vector<int32_t>;

namespace {

// The bound the tests give the scene: long beside a picture that is ready at once, short
// beside one that waits for the test.
constexpr std::chrono::milliseconds kBound{400};

class Picture : public vcam::LayerContent {
 public:
  explicit Picture(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
  ~Picture() override { --alive_; }
  void Draw(const vcam::LayerDrawContext&, bool) override {}

 private:
  std::atomic<int>& alive_;
};

// The stand-in picture maker, by the first letter of the file name: 'r' ready at once,
// 's' slow (made once the test lets it go on), 'f' failing (throws, as an allocation does).
class Pictures {
 public:
  std::unique_ptr<vcam::LayerContent> Make(const ImageLayerInfo& record) {
    switch (record.Path[0]) {
      case L's':
        WaitForSingleObject(release_.Get(), 30000);
        break;
      case L'f':
        throw std::bad_alloc();
      default:
        break;
    }
    auto made = std::make_unique<Picture>(alive);
    ++madeCount;
    return made;
  }
  void Release() { SetEvent(release_.Get()); }

  std::atomic<int> alive{0};      // pictures that exist
  std::atomic<int> madeCount{0};  // pictures made, in time or not

 private:
  UniqueHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

ImageLayerInfo ImageNamed(const wchar_t* name) {
  ImageLayerInfo record = DrawableImage();
  std::memset(record.Path, 0, sizeof record.Path);
  wcscpy(record.Path, name);
  return record;
}

class PictureBound : public testing::Test {
 protected:
  void SetUp() override {
    SceneServices services;
    services.makers.image = [this](const ImageLayerInfo& record) { return pictures_.Make(record); };
    services.preparer = preparer_.get();
    services.pictureBound = kBound;
    scene_.SetServices(std::move(services));
  }
  void TearDown() override {
    pictures_.Release();
    preparer_.reset();  // joins its threads: every late picture has been dropped
    scene_.RemoveAll();
    EXPECT_EQ(pictures_.alive.load(), 0) << "a late picture was kept";
  }

  // Both steps of an image add, as the command worker runs them.
  std::optional<int32_t> AddImage(const wchar_t* name, AddState state) {
    const ModifyLayerInfo command = Command(LayerCommand::AddImage, ImageNamed(name));
    return scene_.Apply(command, scene_.Prepare(command, scene_.NextId()), state);
  }
  bool HasPicture(size_t position) const {
    auto it = scene_.Layers().begin();
    std::advance(it, position);
    return static_cast<bool>(it->Content);
  }

  Pictures pictures_;
  std::unique_ptr<LayerPreparer> preparer_ = std::make_unique<LayerPreparer>(6);
  Scene scene_;
};

struct AddCase {
  const char* name;
  const wchar_t* picture;
  AddState state;
  bool enters;       // the add gives an id
  bool withPicture;  // ... and its layer has the picture
};

TEST_F(PictureBound, AnImageAddEntersByItsPicturesSpeedAndWhereTheAddStands) {
  const AddCase cases[] = {
      {"ready, open", L"r.png", AddState::Open, true, true},
      {"ready, answered elsewhere", L"r.png", AddState::Answered, true, true},
      {"ready, abandoned by its sender", L"r.png", AddState::Abandoned, false, false},
      {"late, open: refused", L"s.png", AddState::Open, false, false},
      {"late, answered elsewhere: enters bare", L"s.png", AddState::Answered, true, false},
      {"late, abandoned", L"s.png", AddState::Abandoned, false, false},
      {"failing, open: enters bare", L"f.png", AddState::Open, true, false},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene_.RemoveAll();
    const auto start = std::chrono::steady_clock::now();
    const std::optional<int32_t> id = AddImage(c.picture, c.state);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(id.has_value(), c.enters);
    ASSERT_EQ(scene_.Layers().size(), c.enters ? 1u : 0u);
    if (c.enters) {
      EXPECT_EQ(*id, 0);
      EXPECT_EQ(HasPicture(0), c.withPicture);
    }
    // A slow picture held the add up no longer than the bound (and some slack for a busy
    // machine), not until the picture came.
    EXPECT_LT(waited, kBound + std::chrono::seconds(5));
  }
  // The slow pictures come now; nobody takes them any more.
  const int before = pictures_.madeCount.load();
  pictures_.Release();
  for (int i = 0; i < 500 && pictures_.madeCount.load() < before + 3; ++i) Sleep(10);
  EXPECT_EQ(pictures_.madeCount.load(), before + 3);
  EXPECT_EQ(scene_.Layers().size(), 1u) << "a late picture entered the scene";
}

TEST_F(PictureBound, AProfilesLatePicturesCostTheirOwnLayersWithinOneBound) {
  TempFolder folder;
  // Five slow pictures between two ready ones (the file lists the bottom layer first).
  vexlo::SceneList layers = {ImageLayer(6, L"r6.png"), ImageLayer(5, L"s5.png"),
                             ImageLayer(4, L"s4.png"), ImageLayer(3, L"s3.png"),
                             ImageLayer(2, L"s2.png"), ImageLayer(1, L"s1.png"),
                             ImageLayer(0, L"r0.png")};
  const std::wstring path = folder.File(L"slow.pro");
  const std::vector<uint8_t> bytes = vexlo::SerializeProfile(layers, L"", CameraLayerInfo{});
  ASSERT_TRUE(WriteBytes(path, std::string(bytes.begin(), bytes.end())));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(scene_.LoadProfileFile(path), 7);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Every layer of the file, in its order, so the ids stay the studio's; the slow ones
  // without their pictures.
  EXPECT_EQ(Ids(scene_), (Ints{6, 5, 4, 3, 2, 1, 0}));
  std::vector<bool> withPicture;
  for (size_t i = 0; i < 7; ++i) withPicture.push_back(HasPicture(i));
  EXPECT_EQ(withPicture, (std::vector<bool>{true, false, false, false, false, false, true}));
  // One bound for the whole profile: five slow pictures one after the other would take
  // five.
  EXPECT_LT(waited, 3 * kBound);
}

}  // namespace
