// Damaged profile files: cut at every field boundary, absurd counts and lengths. Readers keep
// what was whole, report the failure and never read past the file.

#include <gtest/gtest.h>

#include <windows.h>

#include "profile_format.h"
#include "profile_io.h"
#include "profile_test_support.h"

using namespace vexlo;
using namespace vexlo::test;

namespace {

struct FullFile {
  std::string bytes;
  std::vector<size_t> entryEnds;   // where each entry ends, in file order
  std::vector<size_t> boundaries;  // every field boundary, the end of the file included
};

// One entry of every kind, bottom first: screen, image, text, camera, kind 7.
FullFile EveryKindFile(CameraLayerInfo& shared) {
  FillPattern(shared, 77);
  FullFile file;
  auto field = [&file](const std::string& bytes) {
    file.bytes += bytes;
    file.boundaries.push_back(file.bytes.size());
  };
  auto header = [&](uint32_t id, uint32_t kind) {
    field(U32(id));
    field(U32(kind));
    field(U32(1));
  };
  file.boundaries.push_back(0);
  field(U32(5));
  header(0, 0);
  field(BytesOf(ScreenLayer(0, 0.1f).Screen));
  file.entryEnds.push_back(file.bytes.size());
  header(1, 1);
  field(BytesOf(ImageLayer(1, L"C:\\a.png").Image));
  file.entryEnds.push_back(file.bytes.size());
  header(2, 2);
  field(BytesOf(TextLayer(2, L"Hi").Text));
  file.entryEnds.push_back(file.bytes.size());
  header(3, 3);
  field(U32(3));
  field(std::string("C\0a\0m\0", 6));
  field(BytesOf(shared));
  file.entryEnds.push_back(file.bytes.size());
  header(4, 7);
  file.entryEnds.push_back(file.bytes.size());
  return file;
}

size_t WholeEntries(const FullFile& file, size_t length) {
  size_t whole = 0;
  while (whole < file.entryEnds.size() && file.entryEnds[whole] <= length) ++whole;
  return whole;
}

size_t FilterEntries(size_t wholeEntries) { return wholeEntries > 4 ? 4 : wholeEntries; }

}  // namespace

TEST(DamagedProfile, CutAtEveryFieldBoundaryAndInsideEveryField) {
  TempFolder folder;
  CameraLayerInfo shared;
  const FullFile full = EveryKindFile(shared);
  std::vector<size_t> lengths;
  for (size_t boundary : full.boundaries) {
    lengths.push_back(boundary);
    if (boundary > 0) lengths.push_back(boundary - 1);
  }
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    const bool complete = length == full.bytes.size();
    const std::wstring path = folder.File(L"cut.pro");
    ASSERT_TRUE(WriteBytes(path, full.bytes.substr(0, length)));
    const size_t whole = WholeEntries(full, length);
    const bool cameraRead = whole >= 4;

    StudioScene scene;
    scene.Snapshot.push_back(OtherLayer(99, 9));  // stays unless the read was complete
    CameraLayerInfo block{};
    EXPECT_EQ(ReadProfileIntoScene(path, ProfileAccess::Read, scene, block), complete);
    ASSERT_EQ(scene.Layers.size(), whole);
    for (size_t i = 0; i < whole; ++i) EXPECT_EQ(scene.Layers[whole - 1 - i].Id, int32_t(i));
    EXPECT_EQ(scene.Snapshot.size(), complete ? 5u : 1u);
    EXPECT_EQ(scene.CameraName, cameraRead ? L"Cam" : L"");
    EXPECT_EQ(BytesOf(block), cameraRead ? BytesOf(shared) : BytesOf(CameraLayerInfo{}));

    std::vector<ProfileEntry> entries;
    CameraLayerInfo filterBlock{};
    EXPECT_EQ(ReadProfileForFilter(path, entries, filterBlock), complete);
    EXPECT_EQ(entries.size(), FilterEntries(whole));
    EXPECT_EQ(BytesOf(filterBlock), cameraRead ? BytesOf(shared) : BytesOf(CameraLayerInfo{}));
  }
}

TEST(DamagedProfile, AbsurdCountsAndLengthsFailWithoutReadingOn) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t studioLayers;
  };
  const std::string text = BytesOf(TextLayer(0, L"kept").Text);
  const std::string camera = BytesOf(CameraLayerInfo{});
  const std::string longName(2 * (kMaxCameraNameChars + 1), 'x');
  const std::string boundName(2 * kMaxCameraNameChars, 'x');
  const Case cases[] = {
      {"huge layer count", U32(0xFFFFFFFFu) + U32(0) + U32(2) + U32(1) + text, 1},
      {"huge camera name", U32(2) + U32(0) + U32(2) + U32(1) + text + U32(1) + U32(3) + U32(1) +
                               U32(0x7FFFFFFFu) + camera, 1},
      {"camera name one over the bound, all there",
       U32(1) + U32(0) + U32(3) + U32(1) + U32(kMaxCameraNameChars + 1) + longName + camera, 0},
      {"camera name longer than the file", U32(1) + U32(0) + U32(3) + U32(1) + U32(40) + "ab", 0},
      {"count without entries", U32(3), 0},
      {"unknown kinds, then a cut", U32(4) + U32(0) + U32(0xFFFFFFFFu) + U32(1) + U32(1) +
                                        U32(4) + U32(0) + U32(2) + U32(0x7FFFFFFF) + U32(1) + "z",
       3},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = folder.File(L"damaged.pro");
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    StudioScene scene;
    CameraLayerInfo block{};
    EXPECT_FALSE(ReadProfileIntoScene(path, ProfileAccess::Read, scene, block));
    EXPECT_EQ(scene.Layers.size(), c.studioLayers);
    EXPECT_TRUE(scene.Snapshot.empty());
    std::vector<ProfileEntry> entries;
    EXPECT_FALSE(ReadProfileForFilter(path, entries, block));
  }

  // A name exactly at the bound is still read.
  const std::wstring path = folder.File(L"bound.pro");
  ASSERT_TRUE(WriteBytes(path, U32(1) + U32(0) + U32(3) + U32(1) + U32(kMaxCameraNameChars) +
                                   boundName + camera));
  StudioScene scene;
  CameraLayerInfo block{};
  EXPECT_TRUE(ReadProfileIntoScene(path, ProfileAccess::Read, scene, block));
  EXPECT_EQ(scene.CameraName.size(), size_t{kMaxCameraNameChars});
}

TEST(DamagedProfile, TheFilterStopsReadingOnceItHasALargestScene) {
  // A count of a thousand, three whole text entries, then the file ends. Reading stops at
  // the bound the filter gives, so what lies beyond it (here: the damage) is never reached.
  const std::string text = BytesOf(TextLayer(0, L"kept").Text);
  std::string bytes = U32(1000);
  for (uint32_t id = 0; id < 3; ++id) bytes += U32(id) + U32(2) + U32(1) + text;
  TempFolder folder;
  const std::wstring path = folder.File(L"thousand.pro");
  ASSERT_TRUE(WriteBytes(path, bytes));
  struct Case {
    size_t maxEntries;
    bool complete;
    size_t kept;
  };
  for (const Case& c : {Case{2, true, 2}, Case{3, true, 3}, Case{4, false, 3}}) {
    SCOPED_TRACE(c.maxEntries);
    std::vector<ProfileEntry> entries;
    CameraLayerInfo block{};
    EXPECT_EQ(ReadProfileForFilter(path, entries, block, c.maxEntries), c.complete);
    ASSERT_EQ(entries.size(), c.kept);
    EXPECT_EQ(entries.back().Id, static_cast<int32_t>(c.kept - 1));
  }
}

TEST(DamagedProfile, ReaderNeverTouchesMoreThanTheFileHolds) {
  TempFolder folder;
  const std::wstring path = folder.File(L"six.pro");
  ASSERT_TRUE(WriteBytes(path, "abcdef"));
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ProfileFileReader reader(file);
  char buffer[8];
  memset(buffer, '#', sizeof(buffer));
  EXPECT_TRUE(reader.Read(buffer, 4));
  EXPECT_EQ(reader.Remaining(), 2u);
  EXPECT_FALSE(reader.Read(buffer + 4, 3));  // one more than is left: nothing is read
  EXPECT_EQ(std::string(buffer, 8), "abcd####");
  EXPECT_EQ(reader.Remaining(), 2u);
  EXPECT_TRUE(reader.Read(buffer + 4, 2));
  EXPECT_EQ(std::string(buffer, 8), "abcdef##");
  EXPECT_FALSE(reader.Read(buffer, 1));
  CloseHandle(file);
}

TEST(DamagedProfile, CameraNameEndsAtAnEmbeddedZero) {
  TempFolder folder;
  const std::wstring path = folder.File(L"zero.pro");
  ASSERT_TRUE(WriteBytes(path, U32(1) + U32(0) + U32(3) + U32(1) + U32(4) +
                                   std::string("A\0\0\0B\0C\0", 8) + BytesOf(CameraLayerInfo{})));
  StudioScene scene;
  CameraLayerInfo block{};
  ASSERT_TRUE(ReadProfileIntoScene(path, ProfileAccess::Read, scene, block));
  EXPECT_EQ(scene.CameraName, L"A");
}
