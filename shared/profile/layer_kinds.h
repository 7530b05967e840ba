#pragma once
// One row per layer kind: everything the studio, the profile code and the camera need to know
// about a kind that is not its drawing or its dialog. Code that handles layers in general
// looks the kind up here instead of switching on it, so a new kind is one row (plus its
// drawing code in the camera and its dialog in the studio).
//
// A kind's record is one of the cross-process records of layer_records.h; it travels
// unchanged in its add and update commands and in profile files, so every size and offset
// the rows name is the record's own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "layer_records.h"

namespace vexlo {

struct LayerRecord;
struct ProfileEntry;

struct LayerKindRow {
  LayerKind kind;
  // The layer list's text for a layer with RECORD (a moving text reads "Marquee").
  const wchar_t* (*label)(const void* record);
  size_t recordSize;              // bytes of the record, in commands and in profile files
  LayerCommand addCommand;
  const wchar_t* addName;         // the add command's name, for the debug output
  // The command that carries a new placement; none for a kind whose placement lives in the
  // shared camera block, which the camera reads every frame.
  bool hasUpdateCommand;
  LayerCommand updateCommand;
  const wchar_t* updateName;
  // The update command's record replaces the layer's whole record (its text, speed and
  // placement), and passes the whole check; otherwise only its placement counts.
  bool updateCarriesRecord;
  // The placement that counts is the shared camera block's, not the layer's own record's;
  // a profile entry carries the camera's name before the record, and the record saved is
  // the live block.
  bool usesCameraBlock;
  // A corner drag in the preview keeps the layer's aspect (a text's box may change shape).
  bool keepsAspect;
  // How a camera's scene guards a layer of this kind: a screen layer's capture bitmap is
  // used under the capture lock, every other kind's drawing resources under the canvas lock;
  // an image layer enters the scene under the canvas lock.
  bool drawsUnderCaptureLock;
  bool addedUnderCanvasLock;
  // Making its content can take longer than a frame (decoding a picture file): a camera makes
  // it on its preparer's threads, within a bound.
  bool slowToMake;
  // The record of this kind inside a scene layer and inside a profile entry.
  void* (*recordIn)(LayerRecord& layer);
  void* (*entryRecordIn)(ProfileEntry& entry);
  // Inside a record of this kind.
  LayerRect* (*placementIn)(void* record);
  int32_t* (*idIn)(void* record);
  // What a camera does to a record read from a profile file before it makes the layer; null
  // for nothing.
  void (*prepareLoaded)(void* record);
  // Null when the record may enter a camera's scene, else why not; a kind whose record is
  // not taken from outside (the camera's is the shared block) has no check.
  const char* (*check)(const void* record);
  // Whether the user would lose something the record holds (placement, region, path, text,
  // speed); null for a kind none of whose record is saved by the user.
  bool (*differ)(const void* now, const void* saved);
};

// Every kind this build knows, in the order of their numbers.
std::span<const LayerKindRow> LayerKinds();

// The row of KIND (LayerKind, or any number read from a file or a command); null for a kind
// this build does not know.
const LayerKindRow* FindLayerKind(int32_t kind);
inline const LayerKindRow* FindLayerKind(LayerKind kind) {
  return FindLayerKind(static_cast<int32_t>(kind));
}
// The row whose add or update command is CODE; null when none is.
const LayerKindRow* KindAddedBy(LayerCommand code);
const LayerKindRow* KindUpdatedBy(LayerCommand code);

// Null when SIZE bytes at BYTES hold a whole record of the row's kind that passes its
// check, else why not. BYTES need not be aligned.
const char* CheckLayerRecord(const LayerKindRow& row, const void* bytes, size_t size);

const void* RecordIn(const LayerKindRow& row, const LayerRecord& layer);

}  // namespace vexlo
