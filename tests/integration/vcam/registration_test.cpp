// Registration of the virtual camera: the CLSID key, the video input device category, and
// creation of the filter from the device's moniker, the way capture applications find it.

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <string>

#include "com_environment.h"
#include "vcam_test_util.h"

using namespace vcamtest;

namespace {

constexpr wchar_t kClassKey[] = L"CLSID\\{881B423A-663D-4555-8E07-A7887E7B3B61}";

const auto* const kCom = testing::AddGlobalTestEnvironment(new vexlo::test::ComEnvironment);

using Entry = HRESULT(WINAPI*)();

struct Module {
  Module() : handle(LoadLibraryW(ModulePath(L"zelt_vcs.ax").c_str())) {}
  HRESULT Call(const char* name) const {
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
    return entry ? entry() : E_NOINTERFACE;
  }
  HMODULE handle;
};

std::wstring ReadString(const std::wstring& key, const wchar_t* value) {
  wchar_t text[MAX_PATH] = {};
  DWORD bytes = sizeof text;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text,
                   &bytes) != ERROR_SUCCESS)
    return L"<missing>";
  return text;
}

bool ClassKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// The device of the video input category with this friendly name, or null.
ComPtr<IMoniker> FindDevice(const wchar_t* friendlyName) {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ICreateDevEnum,
                              reinterpret_cast<void**>(devices.GetAddressOf()))))
    return nullptr;
  ComPtr<IEnumMoniker> monikers;
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK)
    return nullptr;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                      reinterpret_cast<void**>(bag.GetAddressOf()))))
      continue;
    VARIANT name;
    VariantInit(&name);
    const bool match = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) &&
                       name.vt == VT_BSTR && wcscmp(name.bstrVal, friendlyName) == 0;
    VariantClear(&name);
    if (match) return moniker;
  }
  return nullptr;
}

TEST(Registration, RegistersListsCreatesAndUnregisters) {
  Module module;
  ASSERT_NE(module.handle, nullptr);
  ASSERT_EQ(module.Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(ReadString(kClassKey, nullptr), L"Vexlo Streaming VirtualCam");
  const std::wstring server = std::wstring(kClassKey) + L"\\InprocServer32";
  EXPECT_EQ(ReadString(server, L"ThreadingModel"), L"Both");
  const std::wstring registeredPath = ReadString(server, nullptr);
  EXPECT_EQ(_wcsicmp(registeredPath.c_str(), ModulePath(L"zelt_vcs.ax").c_str()), 0)
      << std::string(registeredPath.begin(), registeredPath.end());

  // Registering again rewrites the same keys and values.
  ASSERT_EQ(module.Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(ReadString(kClassKey, nullptr), L"Vexlo Streaming VirtualCam");
  EXPECT_EQ(ReadString(server, nullptr), registeredPath);

  ComPtr<IMoniker> device = FindDevice(L"Vexlo Streaming VirtualCam");
  ASSERT_TRUE(device) << "not listed among the video input devices";
  ComPtr<IBaseFilter> filter;
  ASSERT_HRESULT_SUCCEEDED(device->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                reinterpret_cast<void**>(filter.GetAddressOf())));
  CLSID clsid{};
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kVcamClsid);
  EXPECT_TRUE(FirstPin(filter.Get(), PINDIR_OUTPUT));
  filter.Reset();
  device.Reset();

  ASSERT_EQ(module.Call("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(ClassKeyExists());
  EXPECT_FALSE(FindDevice(L"Vexlo Streaming VirtualCam"));
  // A filter the mapper no longer knows: the mapper's error comes back.
  EXPECT_TRUE(FAILED(module.Call("DllUnregisterServer")));
}

TEST(Registration, AFailedMapperUnregistrationKeepsTheClassKey) {
  Module module;
  ASSERT_EQ(module.Call("DllRegisterServer"), S_OK);
  ComPtr<IFilterMapper2> mapper;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IFilterMapper2,
                                            reinterpret_cast<void**>(mapper.GetAddressOf())));
  ASSERT_HRESULT_SUCCEEDED(
      mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, nullptr, kVcamClsid));

  EXPECT_TRUE(FAILED(module.Call("DllUnregisterServer")));
  EXPECT_TRUE(ClassKeyExists());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
}

}  // namespace
