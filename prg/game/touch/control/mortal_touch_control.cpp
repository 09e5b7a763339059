#include <cmath>

#include "game/cutscene/prerender_movie_table.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "game/story/story_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/control/touch_placement.h"
#include "item/inventory/ghost_group_table.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_fade.h"
#include "layout/finder/layout_photo_rating.h"
#include "qmgl/core/math/basis.h"

namespace Game::Touchmode {

namespace {

struct MortalRow {
    int32_t inKey;
    int32_t moveKey;
    int32_t postActAct;
    int32_t table;
};
// Kinds 27-30.
constexpr MortalRow kMortalRows[4] = {{151, 152, 55, 0}, {161, 162, 314, 1}, {156, 157, 162, 1}, {166, 167, 109, 2}};
// x and z by player type 1, 3, 4 and 5.
constexpr float kMortalPlacements[3][4][2] = {
    {{-11.4067f, 69.3973f}, {-14.391f, 63.5411f}, {-18.6515f, 71.833f}, {-15.9466f, 66.1458f}},
    {{-6.8013f, 148.346f}, {-6.23345f, 144.468f}, {-8.49272f, 158.058f}, {-6.98178f, 147.543f}},
    {{-5.88788f, 107.201f}, {-6.18693f, 103.52f}, {-9.248f, 113.264f}, {-7.26864f, 105.614f}},
};
constexpr int32_t kNoGroup = 45;
constexpr float kPreMovieLead = 0.16666667f;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kFadeOutFrames = 5;
constexpr int32_t kFadePriority = 12;
constexpr float kDirectionEpsilon = 1.1920929e-5f;
constexpr uint32_t kDefeatedFlag = 0x100000;

const MortalRow& RowOfMortal(int32_t kind)
{
    return kMortalRows[kind >= 27 && kind <= 30 ? kind - 27 : 0];
}

bool SkipsFadeIn(int32_t group)
{
    return group == 22 || group == 23;
}

}  // namespace

MortalTouchControl::MortalTouchControl(const HelperHandle* helper, const TouchRequest& request)
    : ExtendedTouchControl(helper, request)
{
    m_cancelAllowed = false;
}

MortalTouchControl::MortalTouchControl(const HelperHandle* helper, const TouchRequest& request,
                                       const Extension& extension)
    : ExtendedTouchControl(helper, request, extension)
{
    Link(extension.touchable.character);
    m_cancelAllowed = false;
}

MortalTouchControl::~MortalTouchControl()
{
    Link(nullptr);
}

void MortalTouchControl::Link(Character::CharacterObject* character)
{
    if (m_touched.character != nullptr)
        Character::CharacterHandle::Unlink(&m_touched);
    m_touched = {};
    if (character != nullptr) {
        m_touched.character = character;
        Character::CharacterHandle::Link(&m_touched);
    }
}

int32_t MortalTouchControl::GetWantedMovie(int32_t group)
{
    if (group == kNoGroup || group == 10 || group == 14 || group == 16)
        return -1;
    if (Item::IsGhostGroupFlagged(group) && !SkipsFadeIn(group))
        return -1;
    const int32_t movie = Item::GetGhostGroupMovieId(group);
    return movie == 129 ? 67 : movie == 130 ? 68 : movie;
}

int32_t MortalTouchControl::GetInMotionId()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr ? Character::CharacterObject::ResolveMotion(player, RowOfMortal(GetParams()->kind).inKey)
                             : -1;
}

int32_t MortalTouchControl::GetMoveMotionId()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr
               ? Character::CharacterObject::ResolveMotion(player, RowOfMortal(GetParams()->kind).moveKey)
               : -1;
}

int32_t MortalTouchControl::GetPostActAct()
{
    return RowOfMortal(GetParams()->kind).postActAct;
}

void MortalTouchControl::StartFadeIn()
{
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (fade != nullptr && (fade->IsCovered() || fade->IsFading()))
        fade->StartFadeIn(kFadeInFrames, kFadePriority);
}

void MortalTouchControl::LeaveResult(TickContext* context)
{
    FlowControl::LeaveResult(context);
    if (!SkipsFadeIn(GetExtension().ghostListGroup))
        StartFadeIn();
}

void MortalTouchControl::EnterIn(TickContext* context)
{
    EnterInPlain(context);
}

void MortalTouchControl::PlacePlayer(TickContext*)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const TouchRequest& params = *GetParams();
    const Math::Vector4 p = player->GetWorldMatrix().r[3];
    Math::Vector4 d{params.targetPoint.x - p.x, 0.0f, params.targetPoint.z - p.z, 0.0f};
    const float lengthSquared = d.x * d.x + d.z * d.z;
    if (lengthSquared >= kDirectionEpsilon) {
        const float length = std::sqrt(lengthSquared);
        d.x /= length;
        d.z /= length;
    }
    Math::Matrix44 placed;
    qmx::math::MakeBasisFromDirections(&placed, d, d);
    placed.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};

    float x = -params.playerOffset.x, z = -params.playerOffset.z;
    const int32_t column = PlacementColumnOf(player->GetType());
    if (column >= 0) {
        const float* table = kMortalPlacements[RowOfMortal(params.kind).table][column];
        x += table[0];
        z += table[1];
    }
    const Math::Vector4 turned = TurnByRows(placed, Math::Vector4{x, -params.playerOffset.y, z, 0.0f});
    Character::CharacterObject::SetModelMatrix(player, placed, true);
    player->moveState.SetMode(0);
    if (Character::CharacterObject* touched = m_touched.character) {
        const Math::Vector4 back{-d.x, 0.0f, -d.z, 0.0f};
        Math::Matrix44 facing;
        qmx::math::MakeBasisFromDirections(&facing, back, back);
        facing.r[3] = Math::Vector4{p.x + turned.x, p.y + turned.y, p.z + turned.z, 1.0f};
        if (Character::CharacterObject::HasMotionAttribute(touched, 1))
            facing.r[3].y = touched->GetWorldMatrix().r[3].y;
        Character::CharacterObject::SetModelMatrix(touched, facing, true);
        touched->moveState.SetMode(0);
    }
    m_savedPlayerMatrix = placed;
}

void MortalTouchControl::UpdateMove(TickContext* context)
{
    const float before = m_stateTime;
    FlowControl::UpdateMove(context);
    const TouchRequest* params = GetParams();
    const float cue = params->times[1] - kPreMovieLead;
    const float step = context->dt * m_rate;
    const int32_t movie = GetWantedMovie(GetExtension().ghostListGroup);
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (!(cue > before && cue <= before + step) || movie < 0 || fade == nullptr)
        return;
    const int32_t kind = FindPrerenderMovieInfo(movie).fadeInType;
    if (kind == kFadeWhite)
        fade->StartFadeOutWhite(kFadeOutFrames, kFadePriority);
    else if (kind == kFadeBlack)
        fade->StartFadeOutBlack(kFadeOutFrames, kFadePriority);
}

void MortalTouchControl::EnterSuccess(TickContext*)
{
    const int32_t movie = GetWantedMovie(GetExtension().ghostListGroup);
    if (movie >= 0)
        GetIngameMovies().Request(movie, false);
    StopTouchLoop();
    m_stateTime = 0.0f;
    m_rate = 0.0f;
}

bool MortalTouchControl::IsSuccessDone(TickContext*)
{
    return !GetIngameMovies().IsReady();
}

void MortalTouchControl::LeaveSuccess(TickContext*)
{
    if (!SkipsFadeIn(GetExtension().ghostListGroup))
        StartFadeIn();
    Character::CharacterObject* touched = m_touched.character;
    if (touched == nullptr)
        return;
    const int32_t points =
        Player::GetDefeatPoints(static_cast<float>(touched->hitPoints), static_cast<float>(touched->maxHitPoints));
    if (Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating())
        rating->ShowPoints(Layout::PhotoRatingRecord{{0, 10, points}}, 1);
    Story::StoryManager* story = Story::StoryManager::GetInstance();
    story->AddToPointCounter(points);
    if (Item::ItemState* items = Item::ItemState::GetInstance())
        items->AddPoints(points);
    touched->previousHitPoints = touched->hitPoints;
    touched->hitPoints = touched->maxHitPoints < 0 ? touched->maxHitPoints : 0;
    Character::CharacterObject::SetFlagBit5(touched, true);
    touched->flags |= kDefeatedFlag;
    story->RecordGhostDefeat(static_cast<uint32_t>(touched->GetType()));
}

void MortalTouchControl::UpdateResult(TickContext* context)
{
    Camera::CameraManager::SetRunningPlaybackSpeed(m_rate);
    UpdateScriptScaled(context, m_rate);
}

void MortalTouchControl::EnterPostAct(TickContext* context)
{
    FlowControl::EnterPostAct(context);
    PostResultCamera();
}

}  // namespace Game::Touchmode
