#include "game_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace testgames {
namespace {

constexpr int kMaxSide = 16384;

bool ParseInteger(const std::wstring& text, int64_t low, int64_t high, int64_t* value) {
  if (text.empty() || text[0] == L'-' || text[0] == L'+' || text[0] == L' ') return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long long parsed = std::wcstoll(text.c_str(), &end, 10);
  if (errno || *end || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// "A<sep>B" with both parts integers in [low, high].
bool ParsePair(const std::wstring& text, wchar_t separator, int low, int high, int* a, int* b) {
  const size_t at = text.find(separator);
  if (at == std::wstring::npos) return false;
  int64_t first = 0, second = 0;
  if (!ParseInteger(text.substr(0, at), low, high, &first) ||
      !ParseInteger(text.substr(at + 1), low, high, &second)) {
    return false;
  }
  *a = static_cast<int>(first);
  *b = static_cast<int>(second);
  return true;
}

bool ParseSize(const std::wstring& text, Size* size) {
  return ParsePair(text, L'x', 1, kMaxSide, &size->width, &size->height);
}

bool ParseSeconds(const std::wstring& text, int64_t* milliseconds) {
  if (text.empty() || !(std::iswdigit(text[0]) || text[0] == L'.')) return false;
  wchar_t* end = nullptr;
  const double seconds = std::wcstod(text.c_str(), &end);
  // A week is far beyond any run; the bound keeps the conversion in range.
  if (*end || !std::isfinite(seconds) || seconds <= 0 || seconds > 7 * 24 * 3600) return false;
  *milliseconds = std::max<int64_t>(1, std::llround(seconds * 1000));
  return true;
}

}  // namespace

bool ParseGameOptions(const std::vector<std::wstring>& args, const std::vector<std::wstring>& modes,
                      GameOptions* options, std::wstring* error) {
  GameOptions parsed;
  if (!modes.empty()) parsed.mode = modes.front();
  const int64_t kMaxCount = INT64_C(1) << 40;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& name = args[i];
    if (name == L"--self-check") {
      parsed.selfCheck = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = L"unknown option or missing value: " + name;
      return false;
    }
    const std::wstring& value = args[++i];
    int64_t number = 0;
    bool ok = true;
    if (name == L"--size") {
      ok = ParseSize(value, &parsed.size);
    } else if (name == L"--resize-to") {
      ok = ParseSize(value, &parsed.resizeTo);
    } else if (name == L"--position") {
      ok = ParsePair(value, L',', 0, kMaxSide, &parsed.x, &parsed.y);
    } else if (name == L"--frames") {
      ok = ParseInteger(value, 0, kMaxCount, &parsed.frames);
    } else if (name == L"--seconds") {
      ok = ParseSeconds(value, &parsed.milliseconds);
    } else if (name == L"--fps") {
      ok = ParseInteger(value, 1, 10000, &number);
      parsed.fps = static_cast<int>(number);
    } else if (name == L"--resize-after") {
      ok = ParseInteger(value, 0, kMaxCount, &parsed.resizeAfter);
    } else if (name == L"--hide-after") {
      ok = ParseInteger(value, 0, kMaxCount, &parsed.hideAfter);
    } else if (name == L"--mode") {
      ok = std::find(modes.begin(), modes.end(), value) != modes.end();
      parsed.mode = value;
    } else if (name == L"--ready-event") {
      ok = !value.empty();
      parsed.readyEvent = value;
    } else if (name == L"--title") {
      parsed.title = value;
    } else {
      *error = L"unknown option: " + name;
      return false;
    }
    if (!ok) {
      *error = L"bad value for " + name + L": " + value;
      return false;
    }
  }
  *options = parsed;
  return true;
}

}  // namespace testgames
