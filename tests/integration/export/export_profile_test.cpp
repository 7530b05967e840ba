// The encoder profile written through the real MSXML 3.0 under Wine into real files, read
// back byte for byte and through a second document; failing writes; and the video device
// it names against the virtual camera registered with the real system device enumerator.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <msxml2.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "encoder_profile_reference.h"
#include "listed_filters.h"
#include "export_encoder_profile.h"
#include "filter_ids.h"
#include "profile_document.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::exporting {
namespace {

using exporttest::ReferenceElement;

class ExportProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    folder_ = test::ProgramDirectory() + L"\\" + test::UniqueName(L"export_test");
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::wstring& file : FilesInFolder()) {
      const std::wstring path = folder_ + L"\\" + file;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  std::vector<std::wstring> FilesInFolder() const {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") files.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
  }

  std::wstring folder_;
};

const ExportChoice kChoice{settings::OutputResolution::P720,
                           L"rtmp://live.example.org:1935/app?x=1&y=<2>", L"key-0042",
                           L"Stereo Mix (Realtek High Defini"};

std::vector<ReferenceElement> ExpectedFor(const ExportChoice& choice) {
  const EncodeSize encode = EncodeSizeFor(choice.outputSize);
  return exporttest::ReferenceProfile({{L"audio", choice.audioDevice},
                                       {L"datarate", encode.datarate},
                                       {L"outputsize", encode.outputsize},
                                       {L"url", choice.rtmpUrl},
                                       {L"stream", StreamNameForExport(choice.streamName)}});
}

// The file as UTF-16LE text after its byte-order mark; fails the test when there is none.
std::wstring ReadUtf16File(const std::wstring& path) {
  const std::string bytes = test::ReadFileBytes(path);
  EXPECT_GE(bytes.size(), 2u);
  if (bytes.size() < 2) return {};
  EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
  EXPECT_EQ(uint8_t(bytes[1]), 0xFE);
  EXPECT_EQ(bytes.size() % 2, 0u);
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  return text;
}

std::wstring WithoutLineBreaksAround(std::wstring text) {
  while (!text.empty() && (text.front() == L'\r' || text.front() == L'\n')) text.erase(0, 1);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return text;
}

// Walks a loaded document's elements in document order.
void CollectElements(IXMLDOMNode* node, int depth, std::vector<ReferenceElement>& out,
                     int& textNodesOfEmptyElements) {
  BSTR name = nullptr;
  node->get_nodeName(&name);
  BSTR text = nullptr;
  node->get_text(&text);
  out.push_back({depth, name ? name : L"", text ? text : L""});
  const bool empty = !text || SysStringLen(text) == 0;
  SysFreeString(name);
  SysFreeString(text);
  ComPtr<IXMLDOMNode> child;
  node->get_firstChild(&child);
  while (child) {
    DOMNodeType type = NODE_INVALID;
    child->get_nodeType(&type);
    if (type == NODE_ELEMENT) CollectElements(child.Get(), depth + 1, out, textNodesOfEmptyElements);
    else if (empty) ++textNodesOfEmptyElements;
    ComPtr<IXMLDOMNode> next;
    child->get_nextSibling(&next);
    child = next;
  }
}

TEST_F(ExportProfileTest, SavedAsUtf16WithTheDeclarationAndTheExactElements) {
  const std::wstring path = folder_ + L"\\FME.xml";
  std::wstring error;
  ASSERT_TRUE(ExportEncoderProfile(kChoice, path, &error)) << std::string(error.begin(), error.end());

  // Byte for byte: BOM, the declaration as given, then the elements without any whitespace.
  const std::wstring text = ReadUtf16File(path);
  const std::wstring declaration = L"<?xml version='1.0' encoding='UTF-16'?>";
  ASSERT_EQ(text.compare(0, declaration.size(), declaration), 0)
      << "the file starts " << std::string(text.begin(), text.begin() + std::min<size_t>(60, text.size()));
  const std::wstring body = WithoutLineBreaksAround(text.substr(declaration.size()));
  const std::wstring expected = exporttest::ReferenceXml(ExpectedFor(kChoice));
  EXPECT_EQ(std::string(body.begin(), body.end()), std::string(expected.begin(), expected.end()));
  EXPECT_NE(body.find(L"<description/>"), std::wstring::npos);
  EXPECT_NE(body.find(L"<url>rtmp://live.example.org:1935/app?x=1&amp;y=&lt;2&gt;</url>"),
            std::wstring::npos);

  // Read back by a second document: the declaration first, then the same elements, and no
  // text node under any element without text.
  const ComPtr<IXMLDOMDocument> doc = CreateProfileDocument();
  ASSERT_TRUE(doc);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(path.c_str());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  ASSERT_EQ(doc->load(source, &loaded), S_OK);
  VariantClear(&source);
  ASSERT_EQ(loaded, VARIANT_TRUE);
  ComPtr<IXMLDOMNode> first;
  ASSERT_EQ(doc->get_firstChild(&first), S_OK);
  DOMNodeType type = NODE_INVALID;
  first->get_nodeType(&type);
  EXPECT_EQ(type, NODE_PROCESSING_INSTRUCTION);
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(doc->get_documentElement(&root), S_OK);
  std::vector<ReferenceElement> seen;
  int strayTextNodes = 0;
  CollectElements(root.Get(), 0, seen, strayTextNodes);
  const std::vector<ReferenceElement> reference = ExpectedFor(kChoice);
  ASSERT_EQ(seen.size(), reference.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].depth, reference[i].depth) << i;
    EXPECT_EQ(seen[i].name, reference[i].name) << i;
    // get_text of an element with children is their texts joined: compare leaves only.
    if (i + 1 == seen.size() || seen[i + 1].depth <= seen[i].depth) {
      EXPECT_EQ(seen[i].text, reference[i].text) << i;
    }
  }
  EXPECT_EQ(strayTextNodes, 0);

  // Nothing but the profile in the folder: the temporary file is gone.
  EXPECT_EQ(FilesInFolder(), std::vector<std::wstring>{L"FME.xml"});
}

TEST_F(ExportProfileTest, ASecondExportReplacesTheFileWholly) {
  const std::wstring path = folder_ + L"\\FME.xml";
  ASSERT_TRUE(ExportEncoderProfile(kChoice, path, nullptr));
  ExportChoice second{settings::OutputResolution::P1080, L"rtmp://other/app", L"", L""};
  ASSERT_TRUE(ExportEncoderProfile(second, path, nullptr));
  const std::wstring body = WithoutLineBreaksAround(
      ReadUtf16File(path).substr(std::wstring(L"<?xml version='1.0' encoding='UTF-16'?>").size()));
  EXPECT_EQ(body, exporttest::ReferenceXml(ExpectedFor(second)));
  size_t directories = 0;
  for (size_t at = body.find(L"<directory>"); at != std::wstring::npos;
       at = body.find(L"<directory>", at + 1))
    ++directories;
  EXPECT_EQ(directories, 1u);
  EXPECT_NE(body.find(L"<stream>stream</stream>"), std::wstring::npos);
}

TEST_F(ExportProfileTest, AMissingFolderWritesNothingAndSaysSo) {
  const std::wstring gone = folder_ + L"\\removed";
  ASSERT_TRUE(CreateDirectoryW(gone.c_str(), nullptr));
  ASSERT_TRUE(RemoveDirectoryW(gone.c_str()));
  std::wstring error;
  EXPECT_FALSE(ExportEncoderProfile(kChoice, gone + L"\\FME.xml", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(GetFileAttributesW((gone + L"\\FME.xml").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(FilesInFolder().empty());
}

// A profile that cannot be replaced (read-only, or held open by a program that does not let
// it be replaced): the export fails, says so, and the old file is untouched.
TEST_F(ExportProfileTest, AFileThatCannotBeReplacedKeepsItsOldContents) {
  const std::wstring path = folder_ + L"\\FME.xml";
  const std::string old = "old profile, kept";
  for (const char* how : {"read-only", "held open"}) {
    SCOPED_TRACE(how);
    {
      HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(file, old.data(), DWORD(old.size()), &written, nullptr);
      CloseHandle(file);
    }
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (std::string(how) == "read-only") {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    std::wstring error;
    EXPECT_FALSE(ExportEncoderProfile(kChoice, path, &error));
    EXPECT_FALSE(error.empty());
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    EXPECT_EQ(test::ReadFileBytes(path), old);
    EXPECT_EQ(FilesInFolder(), std::vector<std::wstring>{L"FME.xml"});
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// --- The video device -----------------------------------------------------------------------

using DllFunction = HRESULT(STDAPICALLTYPE*)();

HRESULT CallExport(HMODULE module, const char* name) {
  const auto function =
      reinterpret_cast<DllFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function ? function() : E_NOINTERFACE;
}

std::vector<std::wstring> VideoInputDeviceNames() {
  std::vector<std::wstring> names;
  for (const vexlo::test::ListedFilter& entry :
       vexlo::test::ListCategory(CLSID_VideoInputDeviceCategory).value_or(
           std::vector<vexlo::test::ListedFilter>{}))
    if (!entry.friendlyName.empty()) names.push_back(entry.friendlyName);
  return names;
}

TEST_F(ExportProfileTest, TheVideoDeviceIsTheRegisteredVirtualCamera) {
  const std::wstring path = folder_ + L"\\FME.xml";
  ASSERT_TRUE(ExportEncoderProfile(kChoice, path, nullptr));
  const std::wstring text = ReadUtf16File(path);
  const std::wstring open = L"<video><device>", close = L"</device>";
  const size_t start = text.find(open);
  ASSERT_NE(start, std::wstring::npos);
  const size_t end = text.find(close, start);
  ASSERT_NE(end, std::wstring::npos);
  const std::wstring device = text.substr(start + open.size(), end - start - open.size());

  HMODULE camera = LoadLibraryW((test::ProgramDirectory() + L"\\zelt_vcs.ax").c_str());
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(CallExport(camera, "DllRegisterServer"), S_OK);
  const std::vector<std::wstring> names = VideoInputDeviceNames();
  EXPECT_EQ(CallExport(camera, "DllUnregisterServer"), S_OK);
  int matches = 0;
  for (const std::wstring& name : names) matches += name == device;
  EXPECT_EQ(matches, 1) << "the profile's video device is not listed by that name";
  EXPECT_EQ(device, std::wstring(kVirtualCamName));
}

}  // namespace
}  // namespace vexlo::exporting
