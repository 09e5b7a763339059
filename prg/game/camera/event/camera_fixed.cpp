#include "game/camera/event/camera_basic_modes.h"

#include "character/character_manager.h"
#include "character/camera/camera_request.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Game::Camera {

void GameCameraFixed::PlaceGoal(const Math::Matrix44& m)
{
    goal.eye = CarryPoint(m, localEye);
    goal.target = CarryPoint(m, localTarget);
    probeOrigin = CarryPoint(m, localProbeOrigin);
}

void GameCameraFixed::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    // The sphere is attached whatever the request's collision flag says.
    AttachToStage(current.eye);
    GameCamera::Enter(previous, request);
    goal = request.orbit;
    localEye = request.orbit.eye;
    localTarget = request.orbit.target;
    LinkTarget(request.attachCharacter);
    const Math::Matrix44 m =
        targetHandle.character != nullptr ? targetHandle.character->GetWorldMatrix() : request.matrix;
    collisionCheck = request.collisionCheck;
    localProbeOrigin = CarryPoint(Math::MatrixInverse(nullptr, m), request.probeOrigin);
    PlaceGoal(m);
    if (previous != nullptr && request.blendFromPrevious) {
        TakePreviousView(*previous);
        snapToGoal = false;
    } else {
        snapToGoal = true;
    }
}

void GameCameraFixed::Update(bool)
{
    // A released character empties the handle: the goal then stays where
    // it was last computed.
    if (targetHandle.character != nullptr)
        PlaceGoal(targetHandle.character->GetWorldMatrix());
}

void GameCameraFixed::ApplyView()
{
    GameCamera::ApplyView();
    if (collisionCheck)
        Probe(output.eye, &probeOrigin);
}

void GameCameraFixed::PostCollision()
{
    if (collisionCheck && Correct(&output))
        CommitView();
}

void GameCameraFixed::Leave(GameCamera* next)
{
    UnlinkTarget();
    GameCamera::Leave(next);
    Detach();
}

}  // namespace Game::Camera
