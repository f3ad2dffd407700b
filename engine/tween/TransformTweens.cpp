#include "engine/tween/TransformTweens.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

TweenManager* ManagerOf(Transform& transform) {
    TweenManager* manager = transform.Object().GetScene().GetService<TweenManager>();
    if (!manager)
        Log::Error("No TweenManager in the scene; the tween of {0} is ignored", transform.Object().Name());
    return manager;
}

}  // namespace

Tween LocalMove(Transform& transform, const glm::vec3& end, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalMove(transform, end, seconds) : Tween();
}

Tween LocalMoveX(Transform& transform, float x, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalMoveX(transform, x, seconds) : Tween();
}

Tween LocalMoveY(Transform& transform, float y, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalMoveY(transform, y, seconds) : Tween();
}

Tween LocalMoveZ(Transform& transform, float z, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalMoveZ(transform, z, seconds) : Tween();
}

Tween LocalScale(Transform& transform, const glm::vec3& end, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalScale(transform, end, seconds) : Tween();
}

Tween LocalScale(Transform& transform, float uniform, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalScale(transform, uniform, seconds) : Tween();
}

Tween LocalScaleY(Transform& transform, float y, float seconds) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->LocalScaleY(transform, y, seconds) : Tween();
}

Tween PunchScale(Transform& transform, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
    TweenManager* m = ManagerOf(transform);
    return m ? m->PunchScale(transform, punch, seconds, vibrato, elasticity) : Tween();
}

}  // namespace engine
