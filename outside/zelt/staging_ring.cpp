#include "staging_ring.h"

namespace zelt {

StagingRing::StagingRing(int slots)
    : slots_(slots < 1 ? 1 : slots > kMaxSlots ? kMaxSlots : slots) {}

int StagingRing::FreeSlot() const {
  for (int i = 0; i < slots_; ++i) {
    if (state_[i] == State::Free) return i;
  }
  return -1;
}

void StagingRing::Written(int slot) {
  if (!Valid(slot)) return;
  state_[slot] = State::Written;
  writtenAt_[slot] = ++writes_;
}

int StagingRing::OldestWritten() const {
  int oldest = -1;
  for (int i = 0; i < slots_; ++i) {
    // Unsigned differences keep the order across the write counter's wrap.
    if (state_[i] == State::Written &&
        (oldest < 0 || int32_t(writtenAt_[i] - writtenAt_[oldest]) < 0)) {
      oldest = i;
    }
  }
  return oldest;
}

void StagingRing::Reading(int slot) {
  if (Valid(slot) && state_[slot] == State::Written) state_[slot] = State::Reading;
}

int StagingRing::ReadingSlot() const {
  for (int i = 0; i < slots_; ++i) {
    if (state_[i] == State::Reading) return i;
  }
  return -1;
}

void StagingRing::Release(int slot) {
  if (Valid(slot)) state_[slot] = State::Free;
}

void StagingRing::Clear() {
  for (int i = 0; i < slots_; ++i) state_[i] = State::Free;
}

}  // namespace zelt
