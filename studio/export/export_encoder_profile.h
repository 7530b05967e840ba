#pragma once
// Export of the encoder profile, the main window's Export button:
//
//   ExportChoice choice{checkedOutputSize, currentUrl, currentStreamName,
//                       ExportAudioDeviceName(stereo mix)};
//   if (RunEncoderProfileExport(this, choice) == ExportOutcome::Saved) ...
//   currentStreamName = choice.streamName;  // "stream" when it was empty
//
// ExportEncoderProfile alone writes a profile to a given path without any dialog.

#include <string>

#include "encoder_profile_rules.h"

class CWnd;

namespace vexlo::exporting {

// Builds the whole profile of CHOICE through MSXML 3.0 and writes it to PATH, replacing a
// file there only when the new one is complete (a failure leaves no partial file and the
// old one intact). False with a readable reason in ERROR (when given) on any failure,
// "Error" when the XML component is missing. Initialises COM on the calling thread
// (apartment-threaded) when it is in no apartment yet, and leaves it so.
bool ExportEncoderProfile(const ExportChoice& choice, const std::wstring& path,
                          std::wstring* error);

enum class ExportOutcome { Saved, Cancelled, Failed };

// The whole Export action: without the XML component a message box "Error"; otherwise the
// save dialog "Export FME Profile" (FME.xml in the program's folder proposed, one "*.xml"
// entry, overwriting asked for), then the profile written to the chosen file. Cancel writes
// nothing and says nothing; a dialog that cannot be shown and a file that cannot be written
// each show a message box saying so. An empty stream name in CHOICE becomes "stream".
// Owned by OWNER (the main window when null); runs modally on the user-interface thread.
ExportOutcome RunEncoderProfileExport(CWnd* owner, ExportChoice& choice);

// The folder of the running program, its last backslash included.
std::wstring ProgramFolder();

}  // namespace vexlo::exporting
