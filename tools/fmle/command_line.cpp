#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

namespace vexlo::tools {

bool SplitOptions(const std::vector<std::wstring>& args, const std::vector<std::wstring>& known,
                  std::map<std::wstring, std::wstring>* options, std::wstring* error) {
  options->clear();
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::wstring& word = args[i];
    if (word.size() < 3 || word.compare(0, 2, L"--") != 0) {
      *error = L"unexpected argument: " + word;
      return false;
    }
    const std::wstring name = word.substr(2);
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      *error = L"unknown option: " + word;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = L"missing value after " + word;
      return false;
    }
    if (!options->emplace(name, args[i + 1]).second) {
      *error = L"option given twice: " + word;
      return false;
    }
  }
  return true;
}

std::optional<long long> ParseInteger(const std::wstring& text, long long low, long long high) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::pair<int, int>> ParseSize(const std::wstring& text) {
  const size_t x = text.find_first_of(L"xX");
  if (x == std::wstring::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x), 1, 8192);
  const auto height = ParseInteger(text.substr(x + 1), 1, 8192);
  if (!width || !height) return std::nullopt;
  return std::make_pair(static_cast<int>(*width), static_cast<int>(*height));
}

std::optional<long long> ParseSecondsAsMs(const std::wstring& text, long long lowMs,
                                          long long highMs) {
  const size_t dot = text.find(L'.');
  const auto whole = ParseInteger(text.substr(0, dot), 0, 10'000'000);
  if (!whole) return std::nullopt;
  long long ms = *whole * 1000;
  if (dot != std::wstring::npos) {
    std::wstring fraction = text.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 3) return std::nullopt;
    fraction.resize(3, L'0');
    const auto part = ParseInteger(fraction, 0, 999);
    if (!part) return std::nullopt;
    ms += *part;
  }
  if (ms < lowMs || ms > highMs) return std::nullopt;
  return ms;
}

std::vector<std::wstring> ProgramArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

bool ParseSizeOption(const std::wstring& value, int* width, int* height, std::wstring* error) {
  const auto size = ParseSize(value);
  if (!size) {
    *error = L"--size must be WIDTHxHEIGHT, each 1 to 8192";
    return false;
  }
  *width = size->first;
  *height = size->second;
  return true;
}

bool ParseFpsOption(const std::wstring& value, int* framesPerSecond, std::wstring* error) {
  const auto rate = ParseInteger(value, 1, 120);
  if (!rate) {
    *error = L"--fps must be a whole number from 1 to 120";
    return false;
  }
  *framesPerSecond = static_cast<int>(*rate);
  return true;
}

}  // namespace vexlo::tools
