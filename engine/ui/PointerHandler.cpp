/*
 * Looks up the UiSystem through the scene, and removes a handler from it on destruction.
 */
#include "engine/ui/PointerHandler.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PointerHandler::~PointerHandler() {
    if (UiSystem* ui = System()) ui->Forget(*this);
}

UiSystem* PointerHandler::System() const {
    return GetScene().GetService<UiSystem>();
}

}  // namespace engine
