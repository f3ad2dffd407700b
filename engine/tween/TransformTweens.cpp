/*
 * Makes transform tweens without the caller having to hold a TweenManager. The functions here hand
 * a member pointer and their arguments to Make, which finds the manager through the transform's
 * object and scene and calls the member on it. The handle comes from that manager; nothing is kept
 * here.
 */
#include "engine/tween/TransformTweens.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The tween manager's own maker of the same name, on the transform's scene; without a manager the
// call is logged and the tween is inert.
template <class... Params, class... Args>
Tween Make(Tween (TweenManager::*maker)(Transform&, Params...), Transform& transform, Args&&... args) {
    // Looked up on every call rather than cached, so the manager registered at that moment is the
    // one used.
    TweenManager* manager = transform.Object().GetScene().GetService<TweenManager>();
    if (!manager) {
        Log::Error("No TweenManager in the scene; the tween of {0} is ignored", transform.Object().Name());
        // The default handle has a null manager, so setters chained onto it do nothing.
        return Tween();
    }
    return (manager->*maker)(transform, std::forward<Args>(args)...);
}

}  // namespace

Tween LocalMove(Transform& transform, const glm::vec3& end, float seconds) {
    return Make(&TweenManager::LocalMove, transform, end, seconds);
}
Tween LocalMoveX(Transform& transform, float x, float seconds) {
    return Make(&TweenManager::LocalMoveX, transform, x, seconds);
}
Tween LocalMoveY(Transform& transform, float y, float seconds) {
    return Make(&TweenManager::LocalMoveY, transform, y, seconds);
}
Tween LocalMoveZ(Transform& transform, float z, float seconds) {
    return Make(&TweenManager::LocalMoveZ, transform, z, seconds);
}
Tween LocalScale(Transform& transform, const glm::vec3& end, float seconds) {
    // LocalScale is overloaded, so the parameter types are spelled out to pick the vec3 member;
    // the bare name alone would be ambiguous.
    return Make<const glm::vec3&, float>(&TweenManager::LocalScale, transform, end, seconds);
}
Tween LocalScale(Transform& transform, float uniform, float seconds) {
    // The float types select the uniform overload.
    return Make<float, float>(&TweenManager::LocalScale, transform, uniform, seconds);
}
Tween LocalScaleY(Transform& transform, float y, float seconds) {
    return Make(&TweenManager::LocalScaleY, transform, y, seconds);
}
Tween PunchScale(Transform& transform, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
    return Make(&TweenManager::PunchScale, transform, punch, seconds, vibrato, elasticity);
}

}  // namespace engine
