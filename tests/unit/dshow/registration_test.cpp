// Registration helpers against the real registry and Wine's filter mapper and system device
// enumerator: CLSID keys, filter-mapper entries in a category, and IAMovieSetup.

#include <gtest/gtest.h>

#include <string>

#include "listed_filters.h"
#include "dshow_test_filters.h"

namespace {

const auto* const kCom = testing::AddGlobalTestEnvironment(new ComEnvironment);

// {3E8D2B71-5A9C-4C1E-B7F4-2A6D9C0E5B01}: a class of this test only.
const CLSID kClsid = {0x3e8d2b71, 0x5a9c, 0x4c1e, {0xb7, 0xf4, 0x2a, 0x6d, 0x9c, 0x0e, 0x5b, 0x01}};

using vexlo::test::ReadClassesRootString;

std::wstring ClassKey() { return vexlo::test::ClassKey(kClsid); }

// How often the category lists a device with this name and class.
int CountListed(const CLSID& category, const std::wstring& name) {
  return vexlo::test::CountListed(vexlo::test::ListCategory(category), name, kClsid);
}

const AMOVIESETUP_MEDIATYPE kTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes}};

TEST(RegistrationTest, ServerKeysAreWrittenAgainAndRemoved) {
  WCHAR path[MAX_PATH];
  ASSERT_EQ(DsModulePath(path, MAX_PATH), S_OK);
  EXPECT_NE(std::wstring(path).find(L"dshow_registration_test.exe"), std::wstring::npos);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(DsRegisterServer(kClsid, L"Vexlo Test Server", path), S_OK);
    EXPECT_EQ(ReadClassesRootString(ClassKey(), nullptr), L"Vexlo Test Server");
    EXPECT_EQ(ReadClassesRootString(ClassKey() + L"\\InprocServer32", nullptr), path);
    EXPECT_EQ(ReadClassesRootString(ClassKey() + L"\\InprocServer32", L"ThreadingModel"), L"Both");
  }
  ASSERT_EQ(DsUnregisterServer(kClsid), S_OK);
  EXPECT_EQ(ReadClassesRootString(ClassKey(), nullptr), L"<missing>");
  EXPECT_EQ(DsUnregisterServer(kClsid), S_OK);  // already gone
}

struct CategoryCase {
  const char* name;
  const CLSID* category;  // null: the default one
  const WCHAR* friendlyName;
};

class CategoryTest : public testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryTest, FilterIsListedOnceUntilUnregistered) {
  const CategoryCase& c = GetParam();
  const CLSID& listedIn = c.category ? *c.category : CLSID_LegacyAmFilterCategory;
  const AMOVIESETUP_FILTER setup = {&kClsid, c.friendlyName, MERIT_DO_NOT_USE, 1, kPins,
                                    c.category};
  ASSERT_EQ(DsRegisterFilter(setup, true), S_OK);
  EXPECT_EQ(CountListed(listedIn, c.friendlyName), 1);
  ASSERT_EQ(DsRegisterFilter(setup, true), S_OK);  // rewrites the entry
  EXPECT_EQ(CountListed(listedIn, c.friendlyName), 1);
  ASSERT_EQ(DsRegisterFilter(setup, false), S_OK);
  EXPECT_EQ(CountListed(listedIn, c.friendlyName), 0);
  EXPECT_EQ(DsRegisterFilter(setup, false), S_OK);  // an unknown filter is no error
}

INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryTest,
    testing::Values(
        CategoryCase{"VideoInputDevices", &CLSID_VideoInputDeviceCategory, L"Vexlo Test Camera"},
        CategoryCase{"DefaultCategory", nullptr, L"Vexlo Test Filter"}),
    [](const testing::TestParamInfo<CategoryCase>& info) { return std::string(info.param.name); });

// A filter without pins that knows its registration data.
class CSetupFilter : public CBaseFilter {
 public:
  explicit CSetupFilter(const AMOVIESETUP_FILTER* setup)
      : CBaseFilter(nullptr, &m_lock, kClsid), m_setup(setup) {}
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return nullptr; }
  const AMOVIESETUP_FILTER* GetSetupData() override { return m_setup; }

 private:
  CCritSec m_lock;
  const AMOVIESETUP_FILTER* m_setup;
};

TEST(RegistrationTest, MovieSetupRegistersTheFiltersSetupData) {
  const AMOVIESETUP_FILTER setup = {&kClsid, L"Vexlo Setup Filter", MERIT_DO_NOT_USE, 1, kPins};
  ComPtr<IBaseFilter> filter = new CSetupFilter(&setup);
  ComPtr<IAMovieSetup> movieSetup;
  ASSERT_EQ(filter.As(&movieSetup), S_OK);
  ASSERT_EQ(movieSetup->Register(), S_OK);
  EXPECT_EQ(CountListed(CLSID_LegacyAmFilterCategory, L"Vexlo Setup Filter"), 1);
  ASSERT_EQ(movieSetup->Unregister(), S_OK);
  EXPECT_EQ(CountListed(CLSID_LegacyAmFilterCategory, L"Vexlo Setup Filter"), 0);

  ComPtr<IBaseFilter> bare = new CSetupFilter(nullptr);
  ASSERT_EQ(bare.As(&movieSetup), S_OK);
  EXPECT_EQ(movieSetup->Register(), S_FALSE);  // nothing to register
}

}  // namespace
