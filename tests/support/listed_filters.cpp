#include "listed_filters.h"

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace vexlo::test {

namespace {

// A text value of BAG, or nullopt.
std::optional<std::wstring> ReadText(IPropertyBag* bag, const wchar_t* name) {
  VARIANT value;
  VariantInit(&value);
  std::optional<std::wstring> text;
  if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
    text = value.bstrVal;
  VariantClear(&value);
  return text;
}

std::vector<ListedFilter> ReadAll(IEnumMoniker* monikers) {
  std::vector<ListedFilter> listed;
  if (!monikers) return listed;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
    ListedFilter entry;
    entry.friendlyName = ReadText(bag.Get(), L"FriendlyName").value_or(L"");
    if (const std::optional<std::wstring> clsid = ReadText(bag.Get(), L"CLSID"))
      if (FAILED(CLSIDFromString(clsid->c_str(), &entry.clsid))) entry.clsid = CLSID_NULL;
    entry.moniker = moniker;
    listed.push_back(std::move(entry));
  }
  return listed;
}

}  // namespace

std::optional<std::vector<ListedFilter>> ListCategory(const CLSID& category) {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  // S_FALSE: the category is empty or does not exist.
  if (devices->CreateClassEnumerator(category, &monikers, 0) != S_OK)
    return std::vector<ListedFilter>{};
  return ReadAll(monikers.Get());
}

std::optional<std::vector<ListedFilter>> ListMapperMatches(DWORD merit) {
  ComPtr<IFilterMapper2> mapper;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&mapper))))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(mapper->EnumMatchingFilters(&monikers, 0, FALSE, merit, FALSE, 0, nullptr, nullptr,
                                         nullptr, FALSE, FALSE, 0, nullptr, nullptr, nullptr)))
    return std::nullopt;
  return ReadAll(monikers.Get());
}

std::wstring ClassKey(const CLSID& clsid) {
  WCHAR text[40];
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

std::wstring ReadClassesRootString(const std::wstring& subkey, const wchar_t* value) {
  WCHAR data[MAX_PATH * 2] = {};
  DWORD bytes = sizeof(data);
  if (RegGetValueW(HKEY_CLASSES_ROOT, subkey.c_str(), value, RRF_RT_REG_SZ, nullptr, data,
                   &bytes) != ERROR_SUCCESS)
    return L"<missing>";
  return data;
}

int CountListed(const std::optional<std::vector<ListedFilter>>& listed, const std::wstring& name,
                const CLSID& clsid) {
  if (!listed) return -1;
  const auto matches = [&](const ListedFilter& entry) {
    return entry.friendlyName == name && IsEqualCLSID(entry.clsid, clsid);
  };
  return static_cast<int>(std::count_if(listed->begin(), listed->end(), matches));
}

}  // namespace vexlo::test
