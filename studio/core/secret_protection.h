#pragma once
// Stream keys at rest: protected with the platform's data-protection service (DPAPI) in the
// scope of the signed-in user, so that neither another account on the machine nor a copy of
// the registry can read them. The plain text is the key's UTF-16LE characters without a
// terminating zero; PURPOSE (the registry value's name) is passed as additional entropy so a
// blob copied from one value to another does not open.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace vexlo {

// The protected blob, or nothing when the service failed.
std::optional<std::vector<BYTE>> ProtectSecret(const std::wstring& secret,
                                               const std::wstring& purpose);
// The secret, or nothing when the blob does not open (another user, another purpose, damaged).
std::optional<std::wstring> UnprotectSecret(const std::vector<BYTE>& blob,
                                            const std::wstring& purpose);

}  // namespace vexlo
