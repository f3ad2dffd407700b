#pragma once
// How RigidBody::AddForce reads its vector.
namespace engine {

enum class ForceMode {
    Force,           // newtons, spread over the next fixed step; mass matters
    Acceleration,    // metres per second squared over the next fixed step; mass ignored
    Impulse,         // newton-seconds, applied at once; mass matters
    VelocityChange,  // metres per second, applied at once; mass ignored
};

}  // namespace engine
