// Every shipped binary of this build carries the product's version resource: the name, one
// version for all, a description of its own and our copyright.

#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_version.h"

using namespace vexlo::test;

namespace {

struct ShippedBinary {
  const wchar_t* file;
  DWORD fileType;
  bool comServer;
};

constexpr ShippedBinary kShippedBinaries[] = {
    {L"VexloStreaming.exe", VFT_APP, false},
    {L"zelt.dll", VFT_DLL, false},
    {L"zelt_vcs.ax", VFT_DLL, true},
    {L"voidrend.ax", VFT_DLL, true},
    {L"viewgrab.ax", VFT_DLL, true},
};

class VersionResource : public testing::TestWithParam<ShippedBinary> {};

TEST_P(VersionResource, NamesTheProductAndItsVersion) {
  const ShippedBinary& binary = GetParam();
  const std::wstring path = ProgramDirectory() + L"\\" + binary.file;
  const auto info = ReadFileVersion(path);
  ASSERT_TRUE(info.has_value()) << "no version resource readable in this file";

  EXPECT_EQ(info->productName, L"Vexlo Streaming");
  EXPECT_EQ(info->fileVersionText, VEXLO_VERSION_TEXT);
  EXPECT_EQ(info->productVersionText, VEXLO_VERSION_TEXT);
  const WORD expected[4] = {VEXLO_VERSION_MAJOR, VEXLO_VERSION_MINOR, VEXLO_VERSION_PATCH, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(info->fileVersion[i], expected[i]) << "file version part " << i;
    EXPECT_EQ(info->productVersion[i], expected[i]) << "product version part " << i;
  }
  EXPECT_EQ(info->fileType, binary.fileType);
  EXPECT_EQ(info->originalFilename, binary.file);
  EXPECT_EQ(info->fileDescription.rfind(L"Vexlo Streaming ", 0), 0u)
      << "description: " << testing::PrintToString(info->fileDescription);
  EXPECT_NE(info->legalCopyright.find(L"the Vexlo Streaming developers"), std::wstring::npos);
  EXPECT_EQ(info->selfRegistering, binary.comServer);
}

// The descriptions tell the files apart.
TEST(VersionResources, EachBinaryDescribesItselfDifferently) {
  std::vector<std::wstring> descriptions;
  for (const ShippedBinary& binary : kShippedBinaries) {
    const auto info = ReadFileVersion(ProgramDirectory() + L"\\" + binary.file);
    ASSERT_TRUE(info.has_value()) << testing::PrintToString(std::wstring(binary.file));
    for (const std::wstring& seen : descriptions) EXPECT_NE(info->fileDescription, seen);
    descriptions.push_back(info->fileDescription);
  }
}

std::string BinaryName(const testing::TestParamInfo<ShippedBinary>& param) {
  std::string name;
  for (const wchar_t* c = param.param.file; *c; ++c) {
    name += iswalnum(*c) ? static_cast<char>(*c) : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, VersionResource, testing::ValuesIn(kShippedBinaries), BinaryName);

}  // namespace
