#pragma once
// The process-wide steps of the studio's start-up that stand on their own: the one-time
// encoder check and its notice, the registration of the filter modules, the font family list and the
// desktop composition switch.

#include <windows.h>

class CWnd;

#include <string>
#include <vector>

namespace vexlo::startup {

// ---- encoder check
inline constexpr wchar_t kEncoderProductNameValue[] = L"ProductName";
inline constexpr wchar_t kEncoderDownloadPage[] =
    L"https://www.adobe.com/products/flash-media-encoder.html";
// The notice a machine without the encoder gets once. The studio works without it: the
// camera serves any capture program, and the export still writes the encoder's profile.
inline constexpr wchar_t kEncoderNoticeTitle[] = L"Vexlo Streaming";
inline constexpr wchar_t kEncoderNoticeHeading[] = L"Adobe Flash Media Live Encoder is not installed.";
inline constexpr wchar_t kEncoderNoticeText[] =
    L"You do not need it: the studio's camera, \"Vexlo Streaming VirtualCam\", works in any capture "
    L"program, such as video-call programs, browsers and recording studios. To stream with the "
    L"encoder, download it from Adobe's website.";
inline constexpr wchar_t kEncoderNoticeAction[] = L"Download page";

// True when the encoder's product key (kEncoderProductMachineKey) opens and its "ProductName"
// fits a 262-character buffer.
bool EncoderInstalled();

// The check that runs until it has run once on the machine: marks it done and answers
// whether the encoder is missing, i.e. whether the notice is due.
bool EncoderNoticeDue();

// The skinned notice, modal over OWNER; opens the download page when the user asks for it.
// Needs GDI+.
void ShowEncoderNotice(CWnd* owner);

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
