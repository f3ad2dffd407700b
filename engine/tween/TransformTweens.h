#pragma once
// Tweens of a transform, made through the TweenManager registered with the transform's scene. The
// transform is the tween's target (TweenManager::KillAll(&transform)) and must outlive the tween.
// Without a TweenManager service the call is logged and the handle is inert. Main thread only.
#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class Transform;

Tween LocalMove(Transform& transform, const glm::vec3& end, float seconds);
Tween LocalMoveX(Transform& transform, float x, float seconds);
Tween LocalMoveY(Transform& transform, float y, float seconds);  // .SetRelative() moves by y
Tween LocalMoveZ(Transform& transform, float z, float seconds);
Tween LocalScale(Transform& transform, const glm::vec3& end, float seconds);
Tween LocalScale(Transform& transform, float uniform, float seconds);
Tween LocalScaleY(Transform& transform, float y, float seconds);
// Ends exactly on the scale it started from.
Tween PunchScale(Transform& transform, const glm::vec3& punch, float seconds, int vibrato = 10,
                 float elasticity = 1.0f);

}  // namespace engine
