#pragma once
// The process-wide steps of the studio's start-up that stand on their own: the one-time
// encoder check, the registration of the filter modules, the font family list and the
// desktop composition switch.

#include <windows.h>

#include <string>
#include <vector>

namespace vexlo::startup {

// ---- encoder check
inline constexpr wchar_t kEncoderProductNameValue[] = L"ProductName";
inline constexpr wchar_t kEncoderMissingCaption[] = L"Warning";
inline constexpr wchar_t kEncoderMissingText[] =
    L"Adobe Flash Media Encoder is not detected ,Please \r\ndownload and install from the Adobe offical website.";
inline constexpr wchar_t kEncoderDownloadPage[] =
    L"https://www.adobe.com/products/flash-media-encoder.html";

// True when the encoder's product key (kEncoderProductMachineKey) opens and its "ProductName"
// fits a 262-character buffer.
bool EncoderInstalled();

// The check that runs until it has run once on the machine: marks it done, and when the
// encoder is missing shows the warning, opens the download page and ends the process with 0.
void RunEncoderCheckOnce();

// ---- filter modules
inline constexpr const wchar_t* kFilterModules[] = {L"viewgrab.ax", L"voidrend.ax", L"zelt_vcs.ax"};
inline constexpr wchar_t kRegistrationFailedCaption[] = L"Failed";

enum class RegistrationResult { Registered, LoadFailed, RegisterFailed };

// The text of the "Failed" box for a module, empty when it registered.
std::wstring RegistrationFailureText(RegistrationResult result, const std::wstring& module);

// Loads MODULE by its bare name (so it is found beside the program) and calls its
// DllRegisterServer; a registered module stays loaded, a module that failed is unloaded.
RegistrationResult RegisterFilterModule(const wchar_t* module);

// All three modules in order, each failure shown in its own box; start-up goes on.
void RegisterFilterModules();

// ---- fonts
// The installed font family names in the system collection's order, each in the user's
// locale, else "en-us", else the first name it has; the list ends at the first failing call.
std::vector<std::wstring> ListFontFamilies();

// ---- desktop composition
// Turns the Desktop Window Manager's composition on or off. False when the call is not
// there or fails (as under systems without it); callers go on either way.
bool EnableDesktopComposition(bool enable);

}  // namespace vexlo::startup
