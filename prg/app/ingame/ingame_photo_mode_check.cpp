// CheckPhotoModeAvailable: whether the photo-mode combination may open photo
// mode now. Seven groups of tests in order; the first group that answers
// decides: 0 refused without a word (the screen is busy), 1 refused with the
// scene's message (the player or the story is in the middle of something),
// 2 refused with the position message (the camera could not be placed
// there), 3 allowed.
#include <cmath>
#include <cstring>
#include <vector>

#include "character/act/blackboard_keys.h"
#include "app/ingame/ingame_play.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "app/scene/scene_flow.h"
#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/motion/animation/animation_pack_data.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_orbit.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/stage/stage_base.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/search/search_object.h"
#include "game/story/story_manager.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "system/bank/bank_kinds.h"
#include "system/input/input_actions.h"

namespace Game {
namespace {

using namespace IngamePlay;

// A group that does not decide.
constexpr int32_t kNoAnswer = -1;
constexpr int32_t kFirstFinderMode = 7;
constexpr int32_t kLastFinderMode = 9;
// Photo mode opens only once the first mission has been cleared.
constexpr int32_t kFirstMission = 9;
// A touch of this kind may refuse photos with the message.
constexpr uint32_t kPhotoRefusingTouchKind = 4;
// The motion kinds of the player's special motions.
constexpr int32_t kFirstBlockingMotionKind = 96;
constexpr int32_t kLastBlockingMotionKind = 113;
constexpr int32_t kAlternativePlayerKind = 3;
// Event scripts during which photo mode is refused.
constexpr int32_t kBlockingEvents[] = {2064, 2066, 2070, 2071, 2073, 2078, 2079, 2970,
                                       1133, 1135, 1136, 1137, 1138, 1139};
// One room refuses while one event runs.
constexpr int32_t kBlockingEventRoom = 2300012;
constexpr int32_t kBlockingRoomEvent = 4642;
// The area id of a player without a character or an area record.
constexpr int32_t kNoArea = 2900000;
constexpr int32_t kAreasPerStage = 100000;
// Character flags: one more blocking bit beside a photo-event subject, and
// the bit that lets such a character pass.
constexpr uint32_t kPhotoBlockingFlag = 0x80000000u;
constexpr uint32_t kPhotoPassFlag = 0x8000000;
// The camera item's character type.
constexpr int32_t kCameraCharacterType = 73;
// The blackboard entry that makes a photo-blocking kind refuse.
constexpr uint32_t kPhotoBlockingBlackboardKey = 55;
// The one room, mission and character type that refuse together.
constexpr int32_t kBlockingRoom = 101003;
constexpr int32_t kBlockingStartPoint = 23;
constexpr int32_t kBlockingCharacterType = 15;
// The player's point: this far along the player's forward axis.
constexpr float kPlayerPointAhead = 140.0f;
// The limit data's maps that the check reads.
constexpr int32_t kStageHeightLimit = 0;
constexpr int32_t kRoomHeightMax = 0;
constexpr int32_t kRoomHeightMin = 1;
constexpr int32_t kRoomDistanceMax = 2;
constexpr int32_t kRoomCircle = 3;
constexpr int32_t kRoomRefusesPhoto = 6;

using Impl = IngameScene::IngameSceneImpl;

bool IsFinderMode(int32_t mode) { return mode >= kFirstFinderMode && mode <= kLastFinderMode; }

// A bool entry of the character's blackboard by key number; keys of
// another type never count.
bool BlackboardBit(const Character::CharacterObject& character, uint32_t key)
{
    const Act::BlackboardKeyDescriptor* descriptor = Act::BlackboardKeyDescriptor::GetByIndex(key);
    if (descriptor == nullptr)
        return false;
    const Act::Blackboard::Entry* entry = character.blackboard.Find(*descriptor);
    return entry != nullptr && entry->type == Act::BlackboardType::Bool && entry->value != nullptr &&
           *static_cast<const bool*>(entry->value);
}

int32_t PlayerArea()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && player->currentRoom != nullptr ? player->currentRoom->room : kNoArea;
}

const Story::EventScript::EventScriptControl* EventControl()
{
    return System::SingletonPtr<Story::EventScript::EventScriptControl>::Holder().Peek();
}

bool IsTextWindowBusy()
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && (window->IsFullTextOpen() || window->IsMessageOpen() || window->IsSubtitleOpen() ||
                                 window->IsPictureOpen() || window->IsNextPlaceOpen());
}

int32_t CheckScreen(Impl& scene)
{
    const Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading();
    const Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    const Layout::LayoutPopupTV* popup = Layout::GetPopupTV();
    const Story::StoryManager* story = scene.m_story != nullptr ? scene.m_story : Story::StoryManager::GetInstance();
    Camera::CameraOrbit orbit;
    const bool busy =
        (loading != nullptr && loading->GetState() != Layout::LayoutCommonLoading::kHidden) ||
        AnyBankHasQueuedCommands() || IsTextWindowBusy() || Layout::IsCommonWindowOpen() ||
        (popup != nullptr && popup->IsActive()) || (fade != nullptr && (fade->IsCovered() || fade->IsFading())) ||
        !IsFinderMode(Camera::CameraManager::GetCurrentMode()) || SearchObject::HasBlockingTarget() ||
        IngameRtmManager::GetInstance()->IsBusy() || Graphics::PostEffect::IsCrossFadeRunning() ||
        System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked() ||
        !story->HasProgressRecord(kFirstMission) || !Camera::CameraManager::GetCurrentOrbit(&orbit);
    return busy ? kPhotoModeRefusedSilently : kNoAnswer;
}

// The touch tables say of no touch that it refuses photos, so a running
// touch refuses without the message.
int32_t CheckTouch(Impl&)
{
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    return touch->IsActive() ? kPhotoModeRefusedSilently : kNoAnswer;
}

int32_t CheckPlayer(Impl&)
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (player != nullptr && (player->IsActionCodeAbove34() || player->IsActionCodeInFirstRange()))
        return kPhotoModeRefusedByScene;
    const Character::CharacterObject* character = Player::GetPlayerCharacter();
    if (character == nullptr)
        return kNoAnswer;
    const Animation::AnimationObject& animation = character->animation;
    if (animation.HasMotionTable()) {
        const Animation::MotionRecord& record = animation.GetMotionRecord(animation.GetMotionId());
        const int32_t kind = record.row != nullptr ? static_cast<int32_t>(record.row->GetKind()) : -1;
        if (kind >= kFirstBlockingMotionKind && kind <= kLastBlockingMotionKind)
            return kPhotoModeRefusedByScene;
    }
    if (player != nullptr && player->GetCharacterKind() == kAlternativePlayerKind &&
        (character->blackboard.FindBool(Act::Keys::SameAreaAsPlayer) ||
         character->blackboard.FindBool(Act::Keys::GrappleHeld)))
        return kPhotoModeRefusedByScene;
    return kNoAnswer;
}

int32_t CheckEvents(Impl&)
{
    const Story::EventScript::EventScriptControl* control = EventControl();
    if (control == nullptr)
        return kNoAnswer;
    for (int32_t event : kBlockingEvents)
        if (control->IsEventActive(event))
            return kPhotoModeRefusedByScene;
    if (PlayerArea() == kBlockingEventRoom && control->IsEventActive(kBlockingRoomEvent))
        return kPhotoModeRefusedByScene;
    return kNoAnswer;
}

int32_t CheckCharacters(Impl&)
{
    const bool blocked = Character::AnyCharacterWhere([](const Character::CharacterObject& c) {
        const bool subject = (c.flags & (Character::kCharacterFlagPhotoEventSubject | kPhotoBlockingFlag)) != 0 ||
                             c.GetType() == kCameraCharacterType;
        if (subject && (c.flags & kPhotoPassFlag) == 0)
            return true;
        return Character::HasTraitBit1(static_cast<uint32_t>(c.GetType())) &&
               (c.hitPoints <= 0 || BlackboardBit(c, kPhotoBlockingBlackboardKey));
    });
    return blocked ? kPhotoModeRefusedByScene : kNoAnswer;
}

int32_t CheckMissionRoom(Impl&)
{
    if (EventControl() == nullptr || PlayerArea() != kBlockingRoom ||
        SceneFlow::GetCurrentStartPoint() != kBlockingStartPoint)
        return kNoAnswer;
    const bool present = Character::AnyCharacterWhere(
        [](const Character::CharacterObject& c) { return c.GetType() == kBlockingCharacterType; });
    return present ? kPhotoModeRefusedByScene : kNoAnswer;
}

float HorizontalDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A stage object named in the limit data lies within its distance of the camera.
bool NearLimitedObject(const PhotoMode::PhotoModeLimitData& data, const Math::Vector4& camera)
{
    std::vector<Stage::StageBase*> stages;
    Stage::GetAllStages(stages);
    for (const Stage::StageBase* stage : stages) {
        const Stage::StageObjectTable* table = stage->GetObjectTable();
        if (table == nullptr)
            continue;
        for (uint64_t i = 0; i < table->GetRecordCount(); ++i) {
            const Stage::StageObjectRecord& record = table->GetRecords()[i];
            uint32_t bits = 0;
            if (!data.FindByName(record.instanceName, &bits))
                continue;
            float radius = 0.0f;
            std::memcpy(&radius, &bits, sizeof(radius));
            const Stage::StageObject* object = table->Find(&record);
            if (object != nullptr && HorizontalDistance(object->GetPosition(), camera) < radius)
                return true;
        }
    }
    return false;
}

int32_t CheckPosition(Impl&)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    const PhotoMode::PhotoModeLimitData* data = PhotoMode::PhotoModeLimitData::GetInstance();
    Camera::CameraOrbit orbit;
    if (player == nullptr || data == nullptr || !Camera::CameraManager::GetCurrentOrbit(&orbit))
        return kPhotoModeAllowed;
    const Math::Matrix44& world = player->GetWorldMatrix();
    const Math::Vector4 point{world.r[3].x + kPlayerPointAhead * world.r[2].x,
                              world.r[3].y + kPlayerPointAhead * world.r[2].y,
                              world.r[3].z + kPlayerPointAhead * world.r[2].z, 1.0f};
    const Math::Vector4& camera = orbit.eye;
    const float height = camera.y - point.y;
    const int32_t area = PlayerArea();
    float limit = 0.0f;
    if (data->FindByStage(kStageHeightLimit, area / kAreasPerStage, &limit) && limit < height)
        return kPhotoModeRefusedByPosition;
    if (data->FindZoneLimit(kRoomRefusesPhoto, area, &limit))
        return kPhotoModeRefusedByPosition;
    if ((data->FindZoneLimit(kRoomHeightMax, area, &limit) && height > limit) ||
        (data->FindZoneLimit(kRoomHeightMin, area, &limit) && height < limit) ||
        (data->FindZoneLimit(kRoomDistanceMax, area, &limit) && HorizontalDistance(camera, point) > limit))
        return kPhotoModeRefusedByPosition;
    if (player->currentRoom != nullptr && data->FindZoneLimit(kRoomCircle, area, &limit) &&
        HorizontalDistance(camera, player->currentRoom->position) > limit)
        return kPhotoModeRefusedByPosition;
    return NearLimitedObject(*data, camera) ? kPhotoModeRefusedByPosition : kPhotoModeAllowed;
}

struct PhotoModeGroup {
    const char* name;  // the check's name in the log
    int32_t (*check)(Impl& scene);
};
constexpr PhotoModeGroup kPhotoModeGroups[] = {
    {"screen", CheckScreen},         {"touch", CheckTouch},           {"player", CheckPlayer},
    {"events", CheckEvents},         {"characters", CheckCharacters}, {"mission room", CheckMissionRoom},
    {"position", CheckPosition}};

}  // namespace

int32_t IngameScene::IngameSceneImpl::CheckPhotoModeAvailable(const char** decidedBy)
{
    for (const PhotoModeGroup& group : kPhotoModeGroups) {
        const int32_t answer = group.check(*this);
        if (answer != kNoAnswer) {
            if (decidedBy != nullptr)
                *decidedBy = group.name;
            return answer;
        }
    }
    if (decidedBy != nullptr)
        *decidedBy = nullptr;
    return kPhotoModeAllowed;
}

}  // namespace Game
