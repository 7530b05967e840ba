// The main window's dialog entries, on the studio's text, image and channel dialogs.

#include "layer_and_channel_dialogs.h"

#include "channel_dialog.h"
#include "image_layer_dialog.h"
#include "text_layer_dialog.h"

namespace vexlo::mainwin {

std::optional<AddedLayer<TextLayerInfo>> RunAddTextDialog(CWnd* parent, CommandSender& sender,
                                                          const std::vector<std::wstring>& fonts,
                                                          const std::function<void()>& withdraw) {
  AddedLayer<TextLayerInfo> added;
  if (RunAddTextLayerDialog(parent, sender, fonts, &added.id, &added.record,
                            withdraw) != IDOK)
    return std::nullopt;
  return added;
}

bool RunEditTextDialog(CWnd* parent, CommandSender& sender, const std::vector<std::wstring>& fonts,
                       SceneList& scene, int32_t layerId) {
  return RunEditTextLayerDialog(parent, sender, fonts, scene, layerId) == IDOK;
}

std::optional<AddedLayer<ImageLayerInfo>> RunAddImageDialog(CWnd* parent, CommandSender& sender,
                                                            const std::function<void()>& withdraw) {
  AddedLayer<ImageLayerInfo> added;
  if (RunImageLayerDialog(parent, sender, &added.id, &added.record, withdraw) != IDOK)
    return std::nullopt;
  return added;
}

void RunChannelDialog(CWnd* parent, dialogs::ChannelValues& values) {
  ::RunChannelDialog(parent, values);
}

}  // namespace vexlo::mainwin
