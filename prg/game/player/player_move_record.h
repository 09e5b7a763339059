// Game::Player::PlayerMoveRecord: the movement record the player object
// carries and the player's behaviour trees read and write. It holds the
// camera-relative basis through which the trees turn stick input into a
// world-space move, and the last input direction.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {

class PlayerMoveRecord {
public:
    static constexpr int32_t kTreeVectorCount = 7;
    static constexpr int32_t kTailCount = 5;
    // Index of the tail word that holds the sub-state (negative: none).
    static constexpr int32_t kSubStateIndex = 0;

    PlayerMoveRecord();

    void GetBasis(Math::Matrix44* out) const;
    void SetBasis(const Math::Matrix44& matrix, const Math::Vector4& direction);
    // With an active camera view and a player object: the basis becomes the
    // inverse of the view matrix and the direction is taken; else nothing.
    void SetBasisFromCamera(const Math::Vector4& direction);
    const Math::Vector4& GetDirection() const { return m_direction; }

    int32_t GetSubState() const { return tail[kSubStateIndex]; }
    void SetSubState(int32_t index) { tail[kSubStateIndex] = index; }

    Math::Vector4 input{};
    Math::Vector4 next{};
    Math::Vector4 treeVectors[kTreeVectorCount];
    int32_t tail[kTailCount] = {};

private:
    void TakeDirection(const Math::Vector4& direction);

    Math::Matrix44 m_basis;
    Math::Vector4 m_direction;
};

}  // namespace Game::Player
