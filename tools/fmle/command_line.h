#pragma once
// Small command-line rules shared by the capture tools: "--name value" pairs and the
// values they carry. Pure functions, so the tools' argument handling can be tested alone.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::tools {

// Splits "--name value" pairs into a map. Fails (false, error set) on a word that is not an
// option, on an option without its value, on a name given twice, and on names not in known.
bool SplitOptions(const std::vector<std::wstring>& args, const std::vector<std::wstring>& known,
                  std::map<std::wstring, std::wstring>* options, std::wstring* error);

// "1920x1080" (also "1920X1080"): both parts whole numbers from 1 to 8192.
std::optional<std::pair<int, int>> ParseSize(const std::wstring& text);

// The values of --size and --fps, as every capture tool takes them: false with ERROR set
// when the value is out of range, the outputs untouched.
bool ParseSizeOption(const std::wstring& value, int* width, int* height, std::wstring* error);
bool ParseFpsOption(const std::wstring& value, int* framesPerSecond, std::wstring* error);

// A whole decimal number from low to high; nothing else (no sign, no spaces, no suffix).
std::optional<long long> ParseInteger(const std::wstring& text, long long low, long long high);

// A duration in seconds, with up to three decimals ("30", "2.5"), as milliseconds from
// lowMs to highMs.
std::optional<long long> ParseSecondsAsMs(const std::wstring& text, long long lowMs,
                                          long long highMs);

// The program's arguments after the program name (CommandLineToArgvW).
std::vector<std::wstring> ProgramArguments();

}  // namespace vexlo::tools
