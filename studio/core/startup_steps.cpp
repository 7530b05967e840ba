#include "startup_steps.h"

#include <dwrite.h>
#include <shellapi.h>
#include <wrl/client.h>

#include "machine_keys.h"
#include "notice_dlg.h"
#include "scoped_handle.h"
#include "settings.h"

using Microsoft::WRL::ComPtr;

namespace vexlo::startup {

bool EncoderInstalled() {
  const auto key = OpenMachineKey(kEncoderProductMachineKey, KEY_READ);
  if (!key) return false;
  wchar_t name[262] = {};
  DWORD bytes = sizeof(name);
  return RegQueryValueExW(key.Get(), kEncoderProductNameValue, nullptr, nullptr,
                          reinterpret_cast<BYTE*>(name), &bytes) == ERROR_SUCCESS;
}

bool EncoderNoticeDue() {
  if (settings::EncoderCheckDone()) return false;
  settings::MarkEncoderCheckDone();
  return !EncoderInstalled();
}

void ShowEncoderNotice(CWnd* owner) {
  CNoticeDlg notice({kEncoderNoticeTitle, kEncoderNoticeHeading, kEncoderNoticeText, kEncoderNoticeAction}, owner);
  if (notice.DoModal() == CNoticeDlg::kActionChosen)
    ShellExecuteW(nullptr, L"open", kEncoderDownloadPage, nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring RegistrationFailureText(RegistrationResult result, const std::wstring& module) {
  switch (result) {
    case RegistrationResult::LoadFailed:
      return L"Load failed :" + module;
    case RegistrationResult::RegisterFailed:
      return L"Register server failed :" + module;
    case RegistrationResult::Registered:
      break;
  }
  return {};
}

RegistrationResult RegisterFilterModule(const wchar_t* module) {
  win::UniqueModule loaded(LoadLibraryW(module));
  if (!loaded) return RegistrationResult::LoadFailed;
  using RegisterServer = HRESULT(STDAPICALLTYPE*)();
  auto registerServer = reinterpret_cast<RegisterServer>(
      reinterpret_cast<void*>(GetProcAddress(loaded.Get(), "DllRegisterServer")));
  if (registerServer == nullptr || FAILED(registerServer())) return RegistrationResult::RegisterFailed;
  loaded.Take();  // stays loaded for the life of the program
  return RegistrationResult::Registered;
}

void RegisterFilterModules() {
  for (const wchar_t* module : kFilterModules) {
    const std::wstring text = RegistrationFailureText(RegisterFilterModule(module), module);
    if (!text.empty()) MessageBoxW(nullptr, text.c_str(), kRegistrationFailedCaption, MB_OK);
  }
}

namespace {

bool FamilyName(IDWriteFontFamily* family, std::wstring& name) {
  ComPtr<IDWriteLocalizedStrings> names;
  if (FAILED(family->GetFamilyNames(&names))) return false;
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  UINT32 index = 0;
  BOOL exists = FALSE;
  if (GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) > 0)
    names->FindLocaleName(locale, &index, &exists);
  if (!exists) names->FindLocaleName(L"en-us", &index, &exists);
  if (!exists) index = 0;
  UINT32 length = 0;
  if (FAILED(names->GetStringLength(index, &length))) return false;
  std::wstring text(length + 1, L'\0');
  if (FAILED(names->GetString(index, text.data(), length + 1))) return false;
  text.resize(length);
  name = std::move(text);
  return true;
}

}  // namespace

std::vector<std::wstring> ListFontFamilies() {
  std::vector<std::wstring> families;
  ComPtr<IDWriteFactory> factory;
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(factory.GetAddressOf()))))
    return families;
  ComPtr<IDWriteFontCollection> collection;
  if (FAILED(factory->GetSystemFontCollection(&collection, FALSE))) return families;
  const UINT32 count = collection->GetFontFamilyCount();
  for (UINT32 i = 0; i < count; ++i) {
    ComPtr<IDWriteFontFamily> family;
    std::wstring name;
    if (FAILED(collection->GetFontFamily(i, &family)) || !FamilyName(family.Get(), name)) break;
    families.push_back(std::move(name));
  }
  return families;
}

bool EnableDesktopComposition(bool enable) {
  // Loaded at run time: the call is missing before Vista and does nothing on some systems.
  const win::UniqueModule dwm(LoadLibraryW(L"dwmapi.dll"));
  if (!dwm) return false;
  using EnableComposition = HRESULT(WINAPI*)(UINT);
  auto call = reinterpret_cast<EnableComposition>(
      reinterpret_cast<void*>(GetProcAddress(dwm.Get(), "DwmEnableComposition")));
  return call != nullptr && SUCCEEDED(call(enable ? 1u : 0u));
}

}  // namespace vexlo::startup
