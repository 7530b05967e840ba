#pragma once
// Layer ids and stacking, the same for the studio's scene and every filter's scene so that
// both keep one order. A list (vector, deque or list) holds its layers topmost first; the
// layer type, or what a list element points to, has an int32_t Id and a Kind member.

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace vexlo {

namespace stacking_detail {
template <class T>
concept PointerLike = requires(T& t) { *t; t.operator->(); } || std::is_pointer_v<T>;

template <class T>
auto& Layer(T& element) {
  if constexpr (PointerLike<std::remove_const_t<T>>) {
    return *element;
  } else {
    return element;
  }
}
}  // namespace stacking_detail

// Id of the next added layer: 0 in an empty scene, else the front layer's id plus 1.
template <class List>
int32_t NextLayerId(const List& topFirst) {
  if (topFirst.empty()) return 0;
  return stacking_detail::Layer(*topFirst.begin()).Id + 1;
}

// Puts LAYER on top with the next id; returns that id.
template <class List, class Layer>
int32_t AddLayerOnTop(List& topFirst, Layer&& layer) {
  const int32_t id = NextLayerId(topFirst);
  auto it = topFirst.insert(topFirst.begin(), std::forward<Layer>(layer));
  stacking_detail::Layer(*it).Id = id;
  return id;
}

// Front layer gets count - 1, each next one less, the back layer 0.
template <class List>
void RenumberLayers(List& topFirst) {
  int32_t id = static_cast<int32_t>(topFirst.size());
  for (auto& element : topFirst) stacking_detail::Layer(element).Id = --id;
}

template <class List>
auto FindLayer(List& topFirst, int32_t id) {
  auto it = topFirst.begin();
  while (it != topFirst.end() && stacking_detail::Layer(*it).Id != id) ++it;
  return it;
}

// Moves the layer MOVEDID directly above the layer TARGETID, or to the bottom, then
// renumbers every layer. An id that no layer has changes nothing (returns false).
template <class List>
bool MoveLayer(List& topFirst, int32_t targetId, int32_t movedId, bool toBottom) {
  auto moved = FindLayer(topFirst, movedId);
  if (moved == topFirst.end()) return false;
  if (!toBottom && FindLayer(topFirst, targetId) == topFirst.end()) return false;
  if (toBottom || movedId != targetId) {
    auto element = std::move(*moved);
    topFirst.erase(moved);
    auto place = toBottom ? topFirst.end() : FindLayer(topFirst, targetId);
    topFirst.insert(place, std::move(element));
  }
  RenumberLayers(topFirst);
  return true;
}

// Removes the layer with that id and kind; the other ids stay as they are, with a gap.
// KIND may be LayerKind or its number.
template <class List, class Kind>
bool RemoveLayer(List& topFirst, Kind kind, int32_t id) {
  for (auto it = topFirst.begin(); it != topFirst.end(); ++it) {
    const auto& layer = stacking_detail::Layer(*it);
    if (layer.Id == id && static_cast<int32_t>(layer.Kind) == static_cast<int32_t>(kind)) {
      topFirst.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace vexlo
