// Conditions on what the camera shows: story positions on the screen (43,
// 76-78) and whether the running camera leaves the player free (75). A
// position that does not exist passes the screen tests.
#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/screen_rect.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::Operand;

const EventPosition* OperandPosition(ScriptThread* thread, const uint8_t** pc)
{
    return DataManage::GetInstance()->GetPosition(Operand(thread, pc, 2));
}

bool IsPositionOnScreen(ScriptThread* thread, const uint8_t** pc)
{
    const EventPosition* at = OperandPosition(thread, pc);
    float x = 0.0f;
    float y = 0.0f;
    return at == nullptr || ProjectToScreen(at->position, &x, &y);
}

bool IsInRect(ScriptThread* thread, const uint8_t** pc, float scale)
{
    const EventPosition* at = OperandPosition(thread, pc);
    return at == nullptr ||
           IsOnScreenInRect(at->position, CentredScreenRect(Operand(thread, pc, 3), Operand(thread, pc, 4), scale));
}

bool IsPositionInScreenRect(ScriptThread* thread, const uint8_t** pc) { return IsInRect(thread, pc, 1.0f); }

bool IsPositionInFinderRect(ScriptThread* thread, const uint8_t** pc)
{
    return IsInRect(thread, pc, kFinderFrameScale);
}

bool IsPositionNearCentre(ScriptThread* thread, const uint8_t** pc)
{
    const EventPosition* at = OperandPosition(thread, pc);
    if (at == nullptr)
        return true;
    float x = 0.0f;
    float y = 0.0f;
    if (!ProjectToScreen(at->position, &x, &y))
        return false;
    const int64_t dx = static_cast<int32_t>(x * kHalfScreenFrameWidth);
    const int64_t dy = static_cast<int32_t>(y * kHalfScreenFrameHeight);
    const int64_t radius = Operand(thread, pc, 3);
    return radius * radius >= dx * dx + dy * dy;
}

// The first-person Finder views, walk and run hold the player's camera.
bool IsCameraFree(ScriptThread*, const uint8_t**)
{
    const Camera::GameCamera* running = Camera::CameraManager::GetRunningCamera();
    if (running == nullptr)
        return true;
    switch (running->mode) {
    case Camera::kCameraModeFps:
    case Camera::kCameraModeGraspFps:
    case Camera::kCameraModeDownFps:
    case Camera::kCameraModeWalk:
    case Camera::kCameraModeRun: return false;
    default: return true;
    }
}

}  // namespace

void InstallScreenConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {43, IsPositionOnScreen},     {75, IsCameraFree},         {76, IsPositionInScreenRect},
        {77, IsPositionInFinderRect}, {78, IsPositionNearCentre},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
