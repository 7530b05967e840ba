// The studio program carries every skin picture of the generator's table, each a PNG of the
// table's size with real alpha, every dialog template of its windows with its controls, its
// icon and its About string. The program is opened as a data file, so nothing of it runs.

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "dialog_template_reader.h"
#include "resource.h"
#include "scoped_handle.h"
#include "skin_table_reader.h"

using Microsoft::WRL::ComPtr;
using vexlo::test::DialogTemplate;
using vexlo::test::ProgramDirectory;
using vexlo::test::SkinTableRow;

namespace {

// The skin's picture ids and sizes, group by group, as the studio's windows use them.
struct IdGroup {
  int first, last, width, height;
};
constexpr IdGroup kExpectedPictures[] = {
    {151, 151, 990, 720}, {208, 210, 154, 89}, {212, 214, 15, 13},  {215, 230, 139, 42},
    {231, 232, 45, 45},   {233, 235, 91, 24},  {237, 239, 14, 12},  {240, 242, 91, 24},
    {243, 243, 328, 89},  {244, 251, 36, 38},  {252, 254, 25, 17},  {255, 257, 33, 17},
    {258, 258, 2, 14},    {262, 263, 102, 21}, {264, 265, 9, 7},    {266, 266, 15, 16},
    {267, 268, 186, 16},  {269, 269, 15, 16},  {270, 271, 12, 12},  {273, 273, 12, 12},
    {274, 275, 12, 24},   {276, 276, 12, 12},  {277, 278, 63, 22},  {279, 279, 6, 7},
    {280, 280, 63, 22},   {291, 291, 387, 236}, {292, 297, 97, 19}, {298, 298, 300, 19},
    {299, 300, 1, 12},    {301, 303, 15, 13},  {304, 309, 83, 23},  {310, 315, 73, 15},
    {317, 322, 14, 14},   {324, 329, 46, 19},  {330, 330, 46, 19},  {331, 331, 386, 128},
    {332, 334, 57, 19},   {335, 337, 62, 22},  {341, 343, 62, 22},  {344, 344, 298, 94},
    {345, 347, 48, 17},   {350, 350, 7, 7},    {352, 354, 55, 17},  {355, 355, 387, 190},
};

// Window backgrounds: rounded, with transparent corners and an opaque body.
constexpr int kWindowBackgrounds[] = {151, 291, 331, 344, 355};

std::map<int, std::pair<int, int>> ExpectedPictureSizes() {
  std::map<int, std::pair<int, int>> sizes;
  for (const IdGroup& group : kExpectedPictures)
    for (int id = group.first; id <= group.last; ++id) sizes[id] = {group.width, group.height};
  return sizes;
}

struct ResourceBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

ResourceBytes FindResourceBytes(HMODULE module, int id, const wchar_t* type) {
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (info == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return {};
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, info)};
}

uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

struct PngHeader {
  uint32_t width = 0, height = 0;
  uint8_t bitDepth = 0, colourType = 0;
};

// The IHDR of a PNG: it must follow the 8-byte signature as the first chunk, 13 bytes long.
std::optional<PngHeader> ReadPngHeader(const ResourceBytes& bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.data == nullptr || bytes.size < 8 + 8 + 13 + 4) return std::nullopt;
  if (!std::equal(std::begin(kSignature), std::end(kSignature), bytes.data)) return std::nullopt;
  const uint8_t* chunk = bytes.data + 8;
  if (BigEndian32(chunk) != 13 || std::string(chunk + 4, chunk + 8) != "IHDR") return std::nullopt;
  return PngHeader{BigEndian32(chunk + 8), BigEndian32(chunk + 12), chunk[16], chunk[17]};
}

// Decodes the bytes with GDI+, as the studio's loader does.
std::unique_ptr<Gdiplus::Bitmap> Decode(const ResourceBytes& bytes) {
  ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(bytes.data, static_cast<UINT>(bytes.size)));
  if (!stream) return nullptr;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream.Get());
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

int Alpha(Gdiplus::Bitmap& bitmap, int x, int y) {
  Gdiplus::Color colour;
  if (bitmap.GetPixel(x, y, &colour) != Gdiplus::Ok) return -1;
  return colour.GetA();
}

class SkinResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::wstring program = ProgramDirectory() + L"\\VexloStreaming.exe";
    s_module = new vexlo::win::UniqueModule(
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (auto text = vexlo::test::ReadWholeFile(VEXLO_SKIN_TABLE))
      s_table = new std::optional<std::vector<SkinTableRow>>(vexlo::test::ParseSkinTable(*text));
  }
  static void TearDownTestSuite() {
    delete s_module;
    delete s_table;
    s_module = nullptr;
    s_table = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_module != nullptr && s_module->IsValid()) << "VexloStreaming.exe did not load";
    ASSERT_TRUE(s_table != nullptr) << "cannot read the skin table";
    ASSERT_TRUE(s_table->has_value()) << "the skin table is malformed";
  }
  HMODULE Module() const { return s_module->Get(); }
  const std::vector<SkinTableRow>& Table() const { return **s_table; }

  std::optional<DialogTemplate> Dialog(int id) const {
    ResourceBytes bytes = FindResourceBytes(Module(), id, MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    return vexlo::test::ReadDialogTemplate(bytes.data, bytes.size);
  }

  static vexlo::win::UniqueModule* s_module;
  static std::optional<std::vector<SkinTableRow>>* s_table;
};
vexlo::win::UniqueModule* SkinResources::s_module = nullptr;
std::optional<std::vector<SkinTableRow>>* SkinResources::s_table = nullptr;

TEST_F(SkinResources, TheTableHasEveryPictureIdOnceAtItsSize) {
  std::map<int, std::pair<int, int>> expected = ExpectedPictureSizes();
  ASSERT_EQ(expected.size(), 125u);
  std::set<int> seen;
  std::set<std::string> names;
  for (const SkinTableRow& row : Table()) {
    EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " appears twice";
    EXPECT_TRUE(names.insert(row.name).second) << "name " << row.name << " appears twice";
    auto it = expected.find(row.id);
    if (it == expected.end()) {
      ADD_FAILURE() << "id " << row.id << " is no skin picture";
      continue;
    }
    EXPECT_EQ(std::make_pair(row.width, row.height), it->second) << "size of id " << row.id;
  }
  EXPECT_EQ(seen.size(), expected.size());
  for (const auto& [id, size] : expected) EXPECT_TRUE(seen.count(id)) << "id " << id << " missing";
}

TEST_F(SkinResources, EveryTablePictureIsAPngResourceOfItsSizeWithAlpha) {
  for (const SkinTableRow& row : Table()) {
    SCOPED_TRACE("picture " + std::to_string(row.id) + " " + row.name);
    ResourceBytes bytes = FindResourceBytes(Module(), row.id, L"PNG");
    ASSERT_NE(bytes.data, nullptr) << "no PNG resource";
    auto header = ReadPngHeader(bytes);
    ASSERT_TRUE(header.has_value()) << "not a PNG";
    EXPECT_EQ(header->width, static_cast<uint32_t>(row.width));
    EXPECT_EQ(header->height, static_cast<uint32_t>(row.height));
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, 6) << "not 8-bit RGBA";
    auto bitmap = Decode(bytes);
    ASSERT_NE(bitmap, nullptr) << "GDI+ cannot decode it";
    EXPECT_EQ(bitmap->GetWidth(), static_cast<UINT>(row.width));
    EXPECT_EQ(bitmap->GetHeight(), static_cast<UINT>(row.height));
  }
}

TEST_F(SkinResources, WindowBackgroundsHaveTransparentRoundedCornersAndAnOpaqueBody) {
  for (int id : kWindowBackgrounds) {
    SCOPED_TRACE("background " + std::to_string(id));
    auto bitmap = Decode(FindResourceBytes(Module(), id, L"PNG"));
    ASSERT_NE(bitmap, nullptr);
    const int right = static_cast<int>(bitmap->GetWidth()) - 1;
    const int bottom = static_cast<int>(bitmap->GetHeight()) - 1;
    for (auto [x, y] : std::array<std::pair<int, int>, 4>{
             {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}})
      EXPECT_EQ(Alpha(*bitmap, x, y), 0) << "corner " << x << "," << y;
    // Partly covered pixels along the rounding: antialiased, not a hard step.
    int partial = 0;
    for (int x = 0; x < 12; ++x) {
      int alpha = Alpha(*bitmap, x, 1);
      if (alpha > 0 && alpha < 255) ++partial;
    }
    EXPECT_GT(partial, 0) << "the rounded corner has no antialiased edge";
    EXPECT_EQ(Alpha(*bitmap, right / 2, bottom / 2), 255);
    EXPECT_EQ(Alpha(*bitmap, right / 2, 0), 255) << "the top edge is not opaque";
  }
}

TEST_F(SkinResources, AnIdOutsideTheSkinHasNoPicture) {
  for (int id : {150, 211, 236, 259, 272, 316, 356}) {
    EXPECT_EQ(FindResourceW(Module(), MAKEINTRESOURCEW(id), L"PNG"), nullptr) << id;
  }
}

// Template id, and the ids of its controls in template order.
struct ExpectedDialog {
  int id;
  std::vector<uint32_t> controls;
};

TEST_F(SkinResources, EveryDialogTemplateHasItsControls) {
  const std::vector<ExpectedDialog> dialogs = {
      {IDD_ABOUTBOX, {static_cast<uint32_t>(IDC_STATIC), static_cast<uint32_t>(IDC_STATIC),
                      static_cast<uint32_t>(IDC_STATIC), IDOK}},
      {IDD_REGION_SELECT, {}},
      {IDD_PREVIEW, {}},
      {IDD_MENU_ADD_RES, {}},
      {IDD_MENU_FILE, {}},
      {IDD_MENU_SETTING, {}},
      {IDD_ADD_TEXT, {1023, 1024, 1027, 1028, 1025, 1030, 1031, 1032, 1026, 1, 2, 1033, 1034, 1035}},
      {IDD_ADD_IMAGE, {1026, 1, 2, 1029, 1021}},
      {IDD_WARNING, {1, 2}},
      {IDD_CHANNEL, {1026, 1040, 1037, 1038, 1036, 1034, 1035, 1031, 1039, 1041, 1, 2}},
  };
  for (const ExpectedDialog& expected : dialogs) {
    SCOPED_TRACE("dialog " + std::to_string(expected.id));
    auto dialog = Dialog(expected.id);
    ASSERT_TRUE(dialog.has_value()) << "template missing or malformed";
    std::vector<uint32_t> ids;
    for (const auto& item : dialog->items) ids.push_back(item.id);
    EXPECT_EQ(ids, expected.controls);
  }
}

TEST_F(SkinResources, SkinnedDialogsDeclareEveryControlAsAPushButtonOnABorderlessPopup) {
  for (int id : {IDD_ADD_TEXT, IDD_ADD_IMAGE, IDD_WARNING, IDD_CHANNEL}) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    auto dialog = Dialog(id);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_TRUE(dialog->style & WS_POPUP);
    EXPECT_FALSE(dialog->style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    for (const auto& item : dialog->items) {
      EXPECT_EQ(item.classOrdinal, 0x0080) << "control " << item.id << " is no button";
      EXPECT_EQ(item.style & BS_TYPEMASK, static_cast<uint32_t>(BS_PUSHBUTTON))
          << "control " << item.id;
    }
  }
  for (int id : {IDD_REGION_SELECT, IDD_PREVIEW}) {
    auto dialog = Dialog(id);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_TRUE(dialog->style & WS_POPUP) << id;
    EXPECT_FALSE(dialog->style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)) << id;
  }
}

TEST_F(SkinResources, TheMainWindowTemplateKeepsItsCloseControl) {
  auto dialog = Dialog(IDD_CASTDECK_DIALOG);
  ASSERT_TRUE(dialog.has_value());
  bool hasClose = std::any_of(dialog->items.begin(), dialog->items.end(),
                              [](const auto& item) { return item.id == IDC_CASTDECK_CLOSE; });
  EXPECT_TRUE(hasClose);
}

TEST_F(SkinResources, TheIconHasSmallAndLargeImages) {
  ResourceBytes group = FindResourceBytes(Module(), IDR_MAINFRAME, MAKEINTRESOURCEW(14));
  ASSERT_NE(group.data, nullptr) << "no icon group 128";
  ASSERT_GE(group.size, 6u);
  const uint16_t count = static_cast<uint16_t>(group.data[4] | (group.data[5] << 8));
  ASSERT_EQ(group.size, 6u + 14u * count);
  std::set<int> sizes;
  for (uint16_t i = 0; i < count; ++i) {
    int width = group.data[6 + 14 * i];
    sizes.insert(width == 0 ? 256 : width);
  }
  for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.count(size)) << size << " px missing";
  HICON icon = static_cast<HICON>(
      LoadImageW(Module(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon) DestroyIcon(icon);
}

TEST_F(SkinResources, TheAboutStringIsPresent) {
  wchar_t text[64] = {};
  ASSERT_GT(LoadStringW(Module(), IDS_ABOUTBOX, text, 64), 0);
  EXPECT_STREQ(text, L"&About Castdeck...");
}

}  // namespace
