#pragma once
// The main window's channel and export actions: the channel dialog with the channel values it
// keeps (the current URL and key), and the Export button that writes the encoder profile for
// the checked output size and the current channel.

#include "audio_endpoints.h"
#include "channel_rules.h"
#include "layer_and_channel_dialogs.h"
#include "popup_hold.h"

class CWnd;

namespace vexlo::mainwin {

class ChannelAndExportActions {
 public:
  ChannelAndExportActions(CWnd* dialogParent, PopupHolds& popups, audio::CaptureEndpoints& audio)
      : parent_(dialogParent), popups_(popups), audio_(audio) {}

  // The channel dialog, one at a time.
  void OpenChannelDialog();
  // The export for output-size row OUTPUTSIZEINDEX (-1: none checked).
  void Export(int outputSizeIndex);

 private:
  CWnd* parent_;
  PopupHolds& popups_;
  audio::CaptureEndpoints& audio_;
  dialogs::ChannelValues channel_ = StartChannelValues();
};

}  // namespace vexlo::mainwin
