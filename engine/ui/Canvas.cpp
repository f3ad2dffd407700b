/*
 * Keeps the scene's UiSystem, when there is one, informed of this canvas from Awake to
 * destruction.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas::~Canvas() {
    if (UiSystem* ui = GetScene().GetService<UiSystem>()) ui->Unregister(*this);
}

void Canvas::SetSortOrder(int order) {
    // An unchanged order needs no new sort.
    if (_sortOrder == order) return;
    _sortOrder = order;
    if (UiSystem* ui = GetScene().GetService<UiSystem>()) ui->SortCanvases();
}

void Canvas::Awake() {
    if (UiSystem* ui = GetScene().GetService<UiSystem>()) ui->Register(*this);
}

}  // namespace engine
