/*
 * Keeps the lists of live components that a frame is built from, holding plain pointers it does
 * not own. Renderers, particle systems and trails store their own list index for quick removal,
 * while the short camera and light lists are searched so that their order survives.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

RenderRegistry::RenderRegistry() {
    _meshes.reserve(RESERVED);
    _particles.reserve(RESERVED);
    _trails.reserve(RESERVED);
    _cameras.reserve(8);
    _lights.reserve(8);
}

// Each registered component keeps its index in _registrySlot, so removal is O(1) and allocation-free.
template <class T>
void RenderRegistry::Insert(std::vector<T*>& list, T& item) {
    // A slot of 0 or more means already registered, so a second add changes nothing.
    if (item._registrySlot >= 0) return;
    item._registrySlot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RenderRegistry::Erase(std::vector<T*>& list, T& item) {
    int slot = item._registrySlot;
    // Checking that the slot really holds this item keeps a stale index from evicting another
    // component.
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != &item) return;
    // The last entry fills the gap: removing a from [a, b, c] leaves [c, b], with c now at slot 0.
    T* last = list.back();
    list[static_cast<size_t>(slot)] = last;
    last->_registrySlot = slot;
    list.pop_back();
    // Must follow the slot update above: when the item is itself the last entry, that update has
    // just written its old slot back.
    item._registrySlot = -1;
}

template <class T>
void RenderRegistry::InsertOrdered(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RenderRegistry::EraseOrdered(std::vector<T*>& list, T& item) {
    // Shifts later entries down, so removing the front one promotes the next to main camera or
    // light.
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

void RenderRegistry::Add(MeshRenderer& c) {
    Insert(_meshes, c);
}
void RenderRegistry::Remove(MeshRenderer& c) {
    Erase(_meshes, c);
}
void RenderRegistry::Add(ParticleSystem& c) {
    Insert(_particles, c);
}
void RenderRegistry::Remove(ParticleSystem& c) {
    Erase(_particles, c);
}
void RenderRegistry::Add(TrailRenderer& c) {
    Insert(_trails, c);
}
void RenderRegistry::Remove(TrailRenderer& c) {
    Erase(_trails, c);
}
void RenderRegistry::Add(Camera& c) {
    InsertOrdered(_cameras, c);
}
void RenderRegistry::Remove(Camera& c) {
    EraseOrdered(_cameras, c);
}
void RenderRegistry::Add(DirectionalLight& c) {
    InsertOrdered(_lights, c);
}
void RenderRegistry::Remove(DirectionalLight& c) {
    EraseOrdered(_lights, c);
}

}  // namespace engine
