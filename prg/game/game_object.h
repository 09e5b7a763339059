// Game::GameObject: how game effects and script code see any object they can
// follow: its 64-bit key and four transform queries. A plain record without
// virtual operations; the kind of object it is part of is the tag in bits
// 32-47 of the key, and code that knows that tag converts to the object.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game {

struct GameObject;

// The transform queries, in table order.
struct GameObjectQueries {
    Math::Vector4 (*getPosition)(const GameObject* object);
    Math::Vector4 (*getJointPosition)(const GameObject* object, int32_t joint);
    Math::Matrix44 (*getMatrix)(const GameObject* object);
    Math::Matrix44 (*getJointMatrix)(const GameObject* object, int32_t joint);
};

struct GameObject {
    uint64_t key = 0;
    const GameObjectQueries* queries = nullptr;

    // The tag in bits 32-47 of the key.
    uint32_t GetTag() const { return static_cast<uint32_t>((key >> 32) & 0xFFFF); }
    Math::Vector4 GetPosition() const { return queries->getPosition(this); }
    Math::Vector4 GetJointPosition(int32_t joint) const { return queries->getJointPosition(this, joint); }
    Math::Matrix44 GetMatrix() const { return queries->getMatrix(this); }
    Math::Matrix44 GetJointMatrix(int32_t joint) const { return queries->getJointMatrix(this, joint); }
};

}  // namespace Game
