#include "layer_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "layer_checks.h"
#include "profile_format.h"
#include "scene_records.h"
#include "unsaved_changes.h"

namespace vexlo {

namespace {

template <class Record, Record LayerRecord::*Member>
void* RecordInLayer(LayerRecord& layer) {
  return &(layer.*Member);
}

template <class Record, Record ProfileEntry::*Member>
void* RecordInEntry(ProfileEntry& entry) {
  return &(entry.*Member);
}

template <class Record>
LayerRect* PlacementIn(void* record) {
  return &static_cast<Record*>(record)->Placement;
}

template <class Record>
int32_t* IdIn(void* record) {
  return &static_cast<Record*>(record)->Id;
}

template <class Record, const char* (*Check)(const Record&)>
const char* CheckAs(const void* record) {
  return Check(*static_cast<const Record*>(record));
}

template <class Record, bool (*Differ)(const Record&, const Record&)>
bool DifferAs(const void* now, const void* saved) {
  return Differ(*static_cast<const Record*>(now), *static_cast<const Record*>(saved));
}

void PrepareLoadedScreen(void* record) {
  PrepareLoadedScreenRecord(*static_cast<ScreenLayerInfo*>(record));
}

const wchar_t* TextLabel(const void* record) {
  return static_cast<const TextLayerInfo*>(record)->Marquee ? L"Marquee" : L"Text";
}

constexpr LayerKindRow kRows[] = {
    {
        .kind = LayerKind::Screen,
        .label = [](const void*) { return L"Screen"; },
        .recordSize = sizeof(ScreenLayerInfo),
        .addCommand = LayerCommand::AddScreen,
        .addName = L"AddScreen",
        .hasUpdateCommand = true,
        .updateCommand = LayerCommand::UpdateScreen,
        .updateName = L"UpdateScreen",
        .updateCarriesRecord = false,
        .usesCameraBlock = false,
        .keepsAspect = true,
        .drawsUnderCaptureLock = true,
        .addedUnderCanvasLock = false,
        .slowToMake = false,
        .recordIn = RecordInLayer<ScreenLayerInfo, &LayerRecord::Screen>,
        .entryRecordIn = RecordInEntry<ScreenLayerInfo, &ProfileEntry::Screen>,
        .placementIn = PlacementIn<ScreenLayerInfo>,
        .idIn = IdIn<ScreenLayerInfo>,
        .prepareLoaded = PrepareLoadedScreen,
        .check = CheckAs<ScreenLayerInfo, CheckScreenRecord>,
        .differ = DifferAs<ScreenLayerInfo, ScreenRecordsDiffer>,
    },
    {
        .kind = LayerKind::Image,
        .label = [](const void*) { return L"Image"; },
        .recordSize = sizeof(ImageLayerInfo),
        .addCommand = LayerCommand::AddImage,
        .addName = L"AddImage",
        .hasUpdateCommand = true,
        .updateCommand = LayerCommand::UpdateImage,
        .updateName = L"UpdateImage",
        .updateCarriesRecord = false,
        .usesCameraBlock = false,
        .keepsAspect = true,
        .drawsUnderCaptureLock = false,
        .addedUnderCanvasLock = true,
        .slowToMake = true,
        .recordIn = RecordInLayer<ImageLayerInfo, &LayerRecord::Image>,
        .entryRecordIn = RecordInEntry<ImageLayerInfo, &ProfileEntry::Image>,
        .placementIn = PlacementIn<ImageLayerInfo>,
        .idIn = IdIn<ImageLayerInfo>,
        .prepareLoaded = nullptr,
        .check = CheckAs<ImageLayerInfo, CheckImageRecord>,
        .differ = DifferAs<ImageLayerInfo, ImageRecordsDiffer>,
    },
    {
        .kind = LayerKind::Text,
        .label = TextLabel,
        .recordSize = sizeof(TextLayerInfo),
        .addCommand = LayerCommand::AddText,
        .addName = L"AddText",
        .hasUpdateCommand = true,
        .updateCommand = LayerCommand::UpdateText,
        .updateName = L"UpdateText",
        .updateCarriesRecord = true,
        .usesCameraBlock = false,
        .keepsAspect = false,
        .drawsUnderCaptureLock = false,
        .addedUnderCanvasLock = false,
        .slowToMake = false,
        .recordIn = RecordInLayer<TextLayerInfo, &LayerRecord::Text>,
        .entryRecordIn = RecordInEntry<TextLayerInfo, &ProfileEntry::Text>,
        .placementIn = PlacementIn<TextLayerInfo>,
        .idIn = IdIn<TextLayerInfo>,
        .prepareLoaded = nullptr,
        .check = CheckAs<TextLayerInfo, CheckTextRecord>,
        .differ = DifferAs<TextLayerInfo, TextRecordsDiffer>,
    },
    {
        .kind = LayerKind::Camera,
        .label = [](const void*) { return L"Camera"; },
        .recordSize = sizeof(CameraLayerInfo),
        .addCommand = LayerCommand::AddCamera,
        .addName = L"AddCamera",
        .hasUpdateCommand = false,
        .updateCommand = LayerCommand::UpdateScreen,  // unused: hasUpdateCommand is false
        .updateName = nullptr,
        .updateCarriesRecord = false,
        .usesCameraBlock = true,
        .keepsAspect = true,
        .drawsUnderCaptureLock = false,
        .addedUnderCanvasLock = false,
        .slowToMake = false,
        .recordIn = RecordInLayer<CameraLayerInfo, &LayerRecord::Camera>,
        .entryRecordIn = RecordInEntry<CameraLayerInfo, &ProfileEntry::Camera>,
        .placementIn = PlacementIn<CameraLayerInfo>,
        .idIn = IdIn<CameraLayerInfo>,
        .prepareLoaded = nullptr,
        .check = nullptr,
        .differ = nullptr,
    },
};

// Each row sits at its kind's number, so a lookup is an index.
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<size_t>(kRows[i].kind) != i) return false;
  }
  return true;
}
static_assert(RowsInKindOrder());

// The largest record, for the aligned copy a check reads.
constexpr size_t LargestRecord() {
  size_t largest = 0;
  for (const LayerKindRow& row : kRows) largest = std::max(largest, row.recordSize);
  return largest;
}
static_assert(LargestRecord() <= sizeof(ModifyLayerInfo::Record));

}  // namespace

std::span<const LayerKindRow> LayerKinds() { return kRows; }

const LayerKindRow* FindLayerKind(int32_t kind) {
  if (kind < 0 || static_cast<size_t>(kind) >= std::size(kRows)) return nullptr;
  return &kRows[kind];
}

const LayerKindRow* KindAddedBy(LayerCommand code) {
  for (const LayerKindRow& row : kRows) {
    if (row.addCommand == code) return &row;
  }
  return nullptr;
}

const LayerKindRow* KindUpdatedBy(LayerCommand code) {
  for (const LayerKindRow& row : kRows) {
    if (row.hasUpdateCommand && row.updateCommand == code) return &row;
  }
  return nullptr;
}

const char* CheckLayerRecord(const LayerKindRow& row, const void* bytes, size_t size) {
  if (!bytes || size < row.recordSize) return "the record is shorter than its kind's";
  if (!row.check) return nullptr;
  alignas(8) uint8_t record[LargestRecord()];
  std::memcpy(record, bytes, row.recordSize);
  return row.check(record);
}

const void* RecordIn(const LayerKindRow& row, const LayerRecord& layer) {
  // The accessor only forms the member's address; nothing is written through it.
  return row.recordIn(const_cast<LayerRecord&>(layer));
}

}  // namespace vexlo
