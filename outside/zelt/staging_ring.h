#pragma once
// The order in which a hook uses its ring of staging copies of the back buffer: a frame's
// GPU copy goes into a free slot; the oldest copy is read (mapped and handed to the frame
// copier) at a later Present, by which time the device has usually finished it; a slot being
// read is given back once the copier is done with it. One slot is read at a time. Only the
// bookkeeping: the hooks own the Direct3D objects behind the slots.

#include <cstdint>

namespace zelt {

class StagingRing {
 public:
  static constexpr int kMaxSlots = 3;

  explicit StagingRing(int slots = kMaxSlots);

  int Slots() const { return slots_; }
  // A slot no copy is in, or -1 when all are written or being read (the frame goes uncopied).
  int FreeSlot() const;
  void Written(int slot);
  // The slot written longest ago that is not yet read, or -1.
  int OldestWritten() const;
  void Reading(int slot);
  // The slot being read, or -1.
  int ReadingSlot() const;
  // The slot's copy was read or dropped: it is free again.
  void Release(int slot);
  // Every slot free (the copies went with a reset or resize).
  void Clear();

 private:
  enum class State : uint8_t { Free, Written, Reading };
  bool Valid(int slot) const { return slot >= 0 && slot < slots_; }

  int slots_;
  State state_[kMaxSlots] = {};
  uint32_t writtenAt_[kMaxSlots] = {};  // order of the writes
  uint32_t writes_ = 0;
};

}  // namespace zelt
