#pragma once
// What dialog_host.exe (tools/dialog_host) shares with the tests that start it: its exit
// codes and the lines of its result file. See dialog_host.cpp for the arguments.

namespace dialoghost {

inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitNoGdiplus = 3;

// The result file, UTF-8, one "name=value" line each, written when the dialog has closed:
//   result=<the modal result: 1 IDOK, 2 IDCANCEL, -1 not created>
//   id=<the new layer's id>                      (layer dialogs, IDOK)
//   text=... length=... face=... size=... colour=... marquee=... slow=... fast=...
//   placement=<left> <top> <width> <height>      (text dialog, the record sent)
//   path=... placement=...                       (image dialog, the record sent)
//   channel=<0 1 2> current_url=... current_key=... twitch_key=... ustream_url=...
//   ustream_key=... customize_url=... customize_key=...   (channel dialog, any result)
inline constexpr char kResultKey[] = "result";

}  // namespace dialoghost
