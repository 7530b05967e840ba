#include "afx_msgmap.h"

namespace {

template <typename Match>
const AFX_MSGMAP_ENTRY* FindAlongChain(const AFX_MSGMAP* map, Match match) {
  for (; map != nullptr; map = map->base ? map->base() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->thunk != nullptr; ++entry) {
      if (match(*entry)) return entry;
    }
  }
  return nullptr;
}

}  // namespace

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  return FindAlongChain(map, [message](const AFX_MSGMAP_ENTRY& e) {
    return !e.command && e.message == message;
  });
}

const AFX_MSGMAP_ENTRY* AfxFindCommandEntry(const AFX_MSGMAP* map, UINT id, UINT code) {
  return FindAlongChain(map, [id, code](const AFX_MSGMAP_ENTRY& e) {
    return e.command && e.code == code && id >= e.idFirst && id <= e.idLast;
  });
}
