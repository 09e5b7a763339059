#include "game/player/player_move_record.h"

#include <cmath>

#include "game/camera/camera_manager.h"
#include "qmgl/model/camera.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Game::Player {
namespace {

// Below this squared length a direction is too short to normalise.
constexpr float kMinDirectionSquared = 1.1920929e-5f;
constexpr Math::Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

PlayerMoveRecord::PlayerMoveRecord()
    : m_basis{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, m_direction(kUp)
{
    for (Math::Vector4& v : treeVectors)
        v = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

void PlayerMoveRecord::GetBasis(Math::Matrix44* out) const
{
    if (out != nullptr)
        *out = m_basis;
}

void PlayerMoveRecord::TakeDirection(const Math::Vector4& d)
{
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    if (length > 0.0f) {
        if (squared >= kMinDirectionSquared)
            m_direction = Math::Vector4{d.x / length, d.y / length, d.z / length, d.w};
        else
            m_direction = d;
    } else {
        m_direction = kUp;
    }
}

void PlayerMoveRecord::SetBasis(const Math::Matrix44& matrix, const Math::Vector4& direction)
{
    m_basis = matrix;
    TakeDirection(direction);
}

void PlayerMoveRecord::SetBasisFromCamera(const Math::Vector4& direction)
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    if (view == nullptr || GetPlayerObject() == nullptr)
        return;
    m_basis = Math::MatrixInverse(nullptr, view->view);
    TakeDirection(direction);
}

}  // namespace Game::Player
