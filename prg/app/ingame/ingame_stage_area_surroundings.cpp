#include "app/ingame/ingame_stage_area_surroundings.h"

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "layout/common/layout_common_loading_simple.h"
#include "qmgl/model/camera.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

class IngameStageAreaSurroundings final : public StageAreaSurroundings {
public:
    bool GetCameraPosition(Math::Vector4* out) override
    {
        const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
        if (view == nullptr)
            return false;
        *out = view->eye;
        return true;
    }

    bool GetPlayerPose(Math::Matrix44* matrix, float* minY, float* maxY) override
    {
        const Character::CharacterObject* player = Player::GetPlayerCharacter();
        if (player == nullptr)
            return false;
        *matrix = player->GetWorldMatrix();
        *minY = player->boundsMin.y;
        *maxY = player->boundsMax.y;
        return true;
    }

    void ShowLoading() override
    {
        if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
            indicator->ShowLoading();
    }

    // Not forced: the indicator stays its least time once it is up.
    void HideLoading() override
    {
        if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
            indicator->Hide(false);
    }
};

}  // namespace

StageAreaSurroundings* GetIngameStageAreaSurroundings()
{
    static IngameStageAreaSurroundings surroundings;
    return &surroundings;
}

}  // namespace Game
