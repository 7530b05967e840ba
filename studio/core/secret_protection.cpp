#include "secret_protection.h"

#include <wincrypt.h>

namespace vexlo {

namespace {

DATA_BLOB BlobOf(const void* data, size_t bytes) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(bytes);
  blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
  return blob;
}

DATA_BLOB EntropyOf(const std::wstring& purpose) {
  return BlobOf(purpose.data(), purpose.size() * sizeof(wchar_t));
}

// Output of the service: wiped before it is given back, since it may hold the secret.
void FreeWiped(DATA_BLOB& blob) {
  if (!blob.pbData) return;
  SecureZeroMemory(blob.pbData, blob.cbData);
  LocalFree(blob.pbData);
  blob.pbData = nullptr;
}

}  // namespace

std::optional<std::vector<BYTE>> ProtectSecret(const std::wstring& secret,
                                               const std::wstring& purpose) {
  DATA_BLOB in = BlobOf(secret.data(), secret.size() * sizeof(wchar_t));
  DATA_BLOB entropy = EntropyOf(purpose);
  DATA_BLOB out{};
  if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out))
    return std::nullopt;
  std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
  FreeWiped(out);
  return blob;
}

std::optional<std::wstring> UnprotectSecret(const std::vector<BYTE>& blob,
                                            const std::wstring& purpose) {
  DATA_BLOB in = BlobOf(blob.data(), blob.size());
  DATA_BLOB entropy = EntropyOf(purpose);
  DATA_BLOB out{};
  if (blob.empty() || !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr,
                                          CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::optional<std::wstring> secret;
  if (out.cbData % sizeof(wchar_t) == 0)
    secret.emplace(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
  FreeWiped(out);
  return secret;
}

}  // namespace vexlo
