#pragma once
// What the system lists of registered DirectShow filters, read the way a client program
// reads it (monikers and their property bags), independently of the code under test.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <optional>
#include <string>
#include <vector>

namespace vexlo::test {

struct ListedFilter {
  std::wstring friendlyName;  // empty when the entry has none
  CLSID clsid = CLSID_NULL;   // CLSID_NULL when the entry has none
  Microsoft::WRL::ComPtr<IMoniker> moniker;
};

// Every entry the system device enumerator lists in CATEGORY; nullopt when the enumerator
// cannot be made.
std::optional<std::vector<ListedFilter>> ListCategory(const CLSID& category);

// Every filter the filter mapper finds at MERIT or above, for any media type; nullopt when
// the mapper cannot be made or asked.
std::optional<std::vector<ListedFilter>> ListMapperMatches(DWORD merit);

// "CLSID\\{...}": the class's key under HKEY_CLASSES_ROOT.
std::wstring ClassKey(const CLSID& clsid);

// The string VALUE (null: the default value) of HKEY_CLASSES_ROOT\SUBKEY, or "<missing>".
std::wstring ReadClassesRootString(const std::wstring& subkey, const wchar_t* value);

// How many entries of LISTED carry NAME and CLSID; -1 when nothing could be listed.
int CountListed(const std::optional<std::vector<ListedFilter>>& listed, const std::wstring& name,
                const CLSID& clsid);

}  // namespace vexlo::test
