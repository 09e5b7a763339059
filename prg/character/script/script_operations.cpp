#include "character/script/script_operations.h"

#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "character/script/script_services.h"
#include "character/script/script_sound_tally.h"
#include "qmgl/core/math/math_types.h"
#include "qmx/xml/xml_element.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"
#include "system/milestone_report.h"
#include "system/memory/arenas.h"

namespace Animation {
namespace {

// Below this a direction is left as it is.
constexpr float kScriptEpsilon = 1.1920929e-05f;
// The joint whose matrix places a character for the alert direction.
constexpr int32_t kAlertJoint = 2;
// A fade timer at rest.
constexpr System::FadeTimer kStoppedFade{-1.0f, -1.0f, 0.0f, 0.0f};
// A sound id is its file's number times this, plus the sound's number.
constexpr int32_t kScriptSeFileStride = 128;
// The caller keys of the scripts' sounds.
constexpr int32_t kScriptSeKey = 0;

// A slot the SE manager hands back without a voice started nothing.
bool SoundStarted(const Sound::SeSlot* slot)
{
    return slot != nullptr && slot->instance != nullptr;
}

// Row 3 of a model's joint matrix; false without the model or the joint.
bool ModelJointTranslation(const Character::CharacterObject& character, Math::Vector4* out)
{
    const auto* table = static_cast<const Graphics::ModelOperationTable*>(character.modelOps);
    if (character.model == nullptr || table == nullptr || table->getJointMatrix == nullptr)
        return false;
    Math::Matrix44 matrix{};
    if (!table->getJointMatrix(static_cast<qmgl::CModelObject*>(character.model), kAlertJoint, &matrix))
        return false;
    *out = matrix.r[3];
    return true;
}

bool IsScriptPlayer(const Character::CharacterObject* character)
{
    const ScriptServices& services = GetScriptServices();
    return character != nullptr && services.player != nullptr &&
           character->workRef.tag == services.playerWorkTag && services.playerWorkTag != nullptr;
}

}  // namespace

using SR = ScriptResource;

// "AnimationInfo": binding only.
SR::ScriptAnimationInfoOperate::ScriptAnimationInfoOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
}
ScriptOperateBase* SR::ScriptAnimationInfoOperate::Clone() const
{
    return CloneInto(*this, System::get_character_allocator());
}
void SR::ScriptAnimationInfoOperate::Apply(Character::CharacterObject*, float, float) {}
void SR::ScriptAnimationInfoOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    // The name is written whole: it binds the list.
    if (element)
        element.SetAttribute("Target", GetTarget());
}

// "ClothReset".
SR::ScriptClothResetOperate::ScriptClothResetOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
}
ScriptOperateBase* SR::ScriptClothResetOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptClothResetOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character != nullptr && Fires(frame, delta))
        character->ResetCloth();
}
void SR::ScriptClothResetOperate::WriteXml(qmx::xml::CElement parent) const
{
    BeginXml(parent);
}

// "DamageSet".
SR::ScriptDamageSetOperate::ScriptDamageSetOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "DamageValue", &damageValue);
    ReadScriptInt(element, "ForPlayer", &forPlayer);
}
ScriptOperateBase* SR::ScriptDamageSetOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptDamageSetOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (!Fires(frame, delta))
        return;
    Character::CharacterObject* target = forPlayer != 0 ? Character::GetPlayerCharacter() : character;
    if (target == nullptr)
        return;
    if (damageValue < 0)
        target->hitPoints = 0;
    else
        target->hitPoints = target->hitPoints > damageValue ? target->hitPoints - damageValue : 0;
    if (target->hitPoints > target->maxHitPoints)
        target->hitPoints = target->maxHitPoints;
}
void SR::ScriptDamageSetOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "DamageValue", damageValue);
    WriteScriptInt(element, "ForPlayer", forPlayer);
}

void RaisePlayerEnemyAlert(const Character::CharacterObject& from)
{
    PlayerScriptState* player = GetScriptServices().player;
    const Character::CharacterObject* playerCharacter = Character::GetPlayerCharacter();
    if (player == nullptr || playerCharacter == nullptr)
        return;
    Math::Vector4 a{};
    Math::Vector4 b{};
    if (!ModelJointTranslation(from, &a) || !ModelJointTranslation(*playerCharacter, &b))
        return;
    Math::Vector4 d{b.x - a.x, 0.0f, b.z - a.z, b.w - a.w};
    const float lengthSq = d.x * d.x + 0.0f + d.z * d.z;
    // Straight above or below: the direction stays unscaled.
    if (lengthSq >= kScriptEpsilon) {
        const float scale = 1.0f / std::sqrt(lengthSq);
        d.x *= scale;
        d.y *= scale;
        d.z *= scale;
    }
    if (std::isnan(d.x) || std::isnan(d.y) || std::isnan(d.z) || std::isnan(d.w)) {
        player->alert = 0;
        player->alertLastFrame = 0;
        return;
    }
    player->alertDirection = d;
    player->alert = 1;
}

// "EnemyAlertFlag": active while the end position lies in its range.
SR::ScriptEnemyAlertFlagOperate::ScriptEnemyAlertFlagOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptFloat(element, "EndFrame", &endFrame);
}
ScriptOperateBase* SR::ScriptEnemyAlertFlagOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptEnemyAlertFlagOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    const float end = frame + delta;
    if (character == nullptr || !(end <= endFrame + kScriptFireSlack) ||
        !(end >= GetTargetFrame() - kScriptFireSlack))
        return;
    RaisePlayerEnemyAlert(*character);
}
void SR::ScriptEnemyAlertFlagOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteScriptFloat(BeginXml(parent), "EndFrame", endFrame);
}

// "FacialMotion".
SR::ScriptFacialMotionOperate::ScriptFacialMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
    ReadScriptInt(element, "Loop", &loop);
}
ScriptOperateBase* SR::ScriptFacialMotionOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptFacialMotionOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Character::ParamRequest::RequestMotionName(&character->faceState, motionName.c_str(),
                                               fadeinFrame / kScriptFramesPerSecond, loop != 0 ? -1.0f : 0.0f);
}
void SR::ScriptFacialMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
    WriteScriptInt(element, "Loop", loop);
}

// "FacialType".
SR::ScriptFacialTypeOperate::ScriptFacialTypeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FacialType", &facialType);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
    ReadScriptInt(element, "ResetOnEnd", &resetOnEnd);
}
ScriptOperateBase* SR::ScriptFacialTypeOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptFacialTypeOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Character::ParamRequest::Init(&character->faceState, facialType, fadeinFrame * (1.0f / kScriptFramesPerSecond),
                                  0.0f);
}
void SR::ScriptFacialTypeOperate::OnEnd(Character::CharacterObject* character)
{
    if (character != nullptr && resetOnEnd != 0)
        Character::ParamRequest::Init(&character->faceState, kFacialTypeNeutral, kFacialResetFade, 0.0f);
}
void SR::ScriptFacialTypeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "FacialType", facialType);
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
    WriteScriptInt(element, "ResetOnEnd", resetOnEnd);
}

// "HeadControl".
SR::ScriptHeadControlOperate::ScriptHeadControlOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "IsActive", &isActive);
    ReadScriptInt(element, "Loop", &loop);
}
ScriptOperateBase* SR::ScriptHeadControlOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptHeadControlOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character != nullptr && Fires(frame, delta))
        character->lookAt.enabled = isActive != 0 ? 1 : 0;
}
void SR::ScriptHeadControlOperate::OnEnd(Character::CharacterObject* character)
{
    if (character != nullptr && loop == 0)
        character->lookAt.enabled = 1;
}
void SR::ScriptHeadControlOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "IsActive", isActive);
    WriteScriptInt(element, "Loop", loop);
}

// "PermitChangingAnime".
SR::ScriptPermitChangingAnimeOperate::ScriptPermitChangingAnimeOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "Flag", &flag);
}
ScriptOperateBase* SR::ScriptPermitChangingAnimeOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptPermitChangingAnimeOperate::Apply(Character::CharacterObject* character, float frame,
                                                 float delta)
{
    if (character != nullptr && Fires(frame, delta))
        character->animation.changingPermitted = flag != 0 ? 1 : 0;
}
void SR::ScriptPermitChangingAnimeOperate::WriteXml(qmx::xml::CElement parent) const
{
    BeginXml(parent);
}

// "PlayerAvoidFlag".
SR::ScriptPlayerAvoidFlagOperate::ScriptPlayerAvoidFlagOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "IsActive", &isActive);
}
ScriptOperateBase* SR::ScriptPlayerAvoidFlagOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptPlayerAvoidFlagOperate::Apply(Character::CharacterObject* character, float frame,
                                             float delta)
{
    if (IsScriptPlayer(character) && Fires(frame, delta))
        GetScriptServices().player->avoid = isActive != 0 ? 1 : 0;
}
void SR::ScriptPlayerAvoidFlagOperate::OnEnd(Character::CharacterObject* character)
{
    if (!IsScriptPlayer(character))
        return;
    GetScriptServices().player->avoid = 0;
    GetScriptServices().player->avoidTaken = 0;
}
void SR::ScriptPlayerAvoidFlagOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteScriptInt(BeginXml(parent), "IsActive", isActive);
}

// "PlayerCameraFlag".
SR::ScriptPlayerCameraFlagOperate::ScriptPlayerCameraFlagOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "IsActive", &isActive);
}
ScriptOperateBase* SR::ScriptPlayerCameraFlagOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptPlayerCameraFlagOperate::Apply(Character::CharacterObject* character, float frame,
                                              float delta)
{
    if (IsScriptPlayer(character) && Fires(frame, delta))
        GetScriptServices().player->camera = isActive != 0 ? 1 : 0;
}
void SR::ScriptPlayerCameraFlagOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteScriptInt(BeginXml(parent), "IsActive", isActive);
}

// "SeRequest2D": fires without a character.
SR::ScriptSeRequest2DOperate::ScriptSeRequest2DOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FileId", &fileId);
    ReadScriptInt(element, "SeId", &seId);
}
ScriptOperateBase* SR::ScriptSeRequest2DOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptSeRequest2DOperate::Apply(Character::CharacterObject*, float frame, float delta)
{
    if (!Fires(frame, delta))
        return;
    Sound::SePlayParam param;
    param.Init();
    TallyScriptSound(SoundStarted(Sound::GameSoundManager::GetSeManager().PlaySe(
        fileId * kScriptSeFileStride + seId, param, kScriptSeKey, kScriptSeKey)));
}
void SR::ScriptSeRequest2DOperate::WriteXml(qmx::xml::CElement parent) const
{
    WriteScriptInt(BeginXml(parent), "SeId", seId);
}

// "SeRequest3D": fires without a character, at "Position" as written.
SR::ScriptSeRequest3DOperate::ScriptSeRequest3DOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FileId", &fileId);
    ReadScriptInt(element, "SeId", &seId);
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptPosition(element, "Position", position);
}
ScriptOperateBase* SR::ScriptSeRequest3DOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptSeRequest3DOperate::Apply(Character::CharacterObject*, float frame, float delta)
{
    if (!Fires(frame, delta))
        return;
    Sound::SePlayParam3D param;
    param.Init();
    param.position = Math::Vector4{position[0], position[1], position[2], position[3]};
    const int32_t id = fileId * kScriptSeFileStride + seId;
    const bool started =
        SoundStarted(Sound::GameSoundManager::GetSeManager().PlaySe3D(id, param, kScriptSeKey, kScriptSeKey));
    TallyScriptSound(started);
    System::ReportMilestone("animation script: positional sound %d %s", static_cast<int>(id),
                            started ? "starts" : "does not start");
}
void SR::ScriptSeRequest3DOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "FileId", fileId);
    WriteScriptInt(element, "SeId", seId);
    WriteScriptPosition(element, "Position", position);
}

// "ShapeMotion": at most three characters play shape motions at once.
SR::ScriptShapeMotionOperate::ScriptShapeMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptInt(element, "Loop", &loop);
}
ScriptOperateBase* SR::ScriptShapeMotionOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptShapeMotionOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    if (character == nullptr || !Fires(frame, delta))
        return;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    int32_t playing = 0;
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->shapeMotion.GetMotion() != nullptr && ++playing >= kMaxShapeMotionCharacters)
            break;
    }
    walk.End();
    if (playing >= kMaxShapeMotionCharacters)
        return;
    character->shapeMotion.SetMotionByName(motionName.c_str(), motionName.size(), 0.0f, 0.0f, 1.0f);
    character->shapeMotion.SetLoop(loop != 0);
}
void SR::ScriptShapeMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "Loop", loop);
}

// "TouchSeRequestFlag": "Flag" is read but not consulted.
SR::ScriptTouchSeRequestFlagOperate::ScriptTouchSeRequestFlagOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptInt(element, "Flag", &flag);
}
ScriptOperateBase* SR::ScriptTouchSeRequestFlagOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptTouchSeRequestFlagOperate::Apply(Character::CharacterObject* character, float frame,
                                                float delta)
{
    const ScriptServices& services = GetScriptServices();
    if (character == nullptr || !Fires(frame, delta) || services.isTouchFlowRunning == nullptr ||
        services.raiseTouchSoundRequests == nullptr)
        return;
    if (services.isTouchFlowRunning())
        services.raiseTouchSoundRequests();
}
void SR::ScriptTouchSeRequestFlagOperate::WriteXml(qmx::xml::CElement parent) const
{
    BeginXml(parent);
}

// "Transparency": set at the target frame, or faded along a half cosine in
// the window before it.
SR::ScriptTransparencyOperate::ScriptTransparencyOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptFloat(element, "Transparency", &transparency);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
}
ScriptOperateBase* SR::ScriptTransparencyOperate::Clone() const
{
    return CloneInto(*this, System::get_game_allocator());
}
void SR::ScriptTransparencyOperate::Apply(Character::CharacterObject* character, float frame, float delta)
{
    const float target = GetTargetFrame();
    const float end = frame + delta;
    const float value = transparency;
    const float length = fadeinFrame;
    if (Fires(frame, delta)) {
        if (character != nullptr) {
            character->transparency = value;
            character->fade0 = kStoppedFade;
        }
        return;
    }
    if (!(end <= target + kScriptFireSlack) || !(end >= (target - length) - kScriptFireSlack))
        return;
    if (character == nullptr)
        return;
    character->transparency = ScriptFadeStep(target, length, value, frame, end, character->GetOpacity());
    character->fade0 = kStoppedFade;
}
void SR::ScriptTransparencyOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptFloat(element, "Transparency", transparency);
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
}

}  // namespace Animation
