#pragma once
// Where the main window opens the text, image and channel dialogs: one function per dialog.
// Each runs its dialog modally over PARENT; FONTS are the font families the text dialog offers. The layer dialogs send their commands themselves
// through SENDER; a send that fails is reported by the dialog, which stays open.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "channel_rules.h"
#include "command_channel.h"
#include "layer_records.h"
#include "scene_records.h"

class CWnd;

namespace vexlo::mainwin {

// A layer an add dialog handed to the filters: the id from their reply and the record sent.
template <class Record>
struct AddedLayer {
  int32_t id = -1;
  Record record{};
};

// Add mode: the dialog sends AddText. The new layer when the user confirmed and the filter
// added it; nothing on Cancel. WITHDRAW runs after each add no filter answered.
std::optional<AddedLayer<TextLayerInfo>> RunAddTextDialog(CWnd* parent, CommandSender& sender,
                                                          const std::vector<std::wstring>& fonts,
                                                          const std::function<void()>& withdraw);
// Edit mode for the text layer LAYER_ID of SCENE: the dialog sends UpdateText and, when the
// user confirmed, SCENE's record holds what was sent. True when the user confirmed.
bool RunEditTextDialog(CWnd* parent, CommandSender& sender, const std::vector<std::wstring>& fonts,
                       SceneList& scene, int32_t layerId);
// The dialog sends AddImage; as RunAddTextDialog.
std::optional<AddedLayer<ImageLayerInfo>> RunAddImageDialog(CWnd* parent, CommandSender& sender,
                                                            const std::function<void()>& withdraw);

// The main window's channel values until the channel dialog's first OK: an ingest on this
// machine and the stream name "livestream"; the stored channel is not applied at start-up.
inline dialogs::ChannelValues StartChannelValues() {
  dialogs::ChannelValues values;
  values.currentUrl = L"rtmp://127.0.0.1/live";
  values.currentKey = L"livestream";
  return values;
}

// The channel dialog: on OK, VALUES holds the stored channel values and the new current URL
// and key; Cancel leaves it as it was.
void RunChannelDialog(CWnd* parent, dialogs::ChannelValues& values);

}  // namespace vexlo::mainwin
