#include "game/touch/script/touchmode_script_characters.h"

#include <cmath>

#include "character/character_manager.h"
#include "character/control/param_request.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmx/xml/xml_element.h"

namespace Game::Touchmode {
namespace {

using Animation::ReadScriptFloat;
using Animation::ReadScriptInt;
using Animation::ReadScriptString;
using Animation::ReadScriptVector;
using Animation::WriteScriptFloat;
using Animation::WriteScriptInt;
using Animation::WriteScriptString;
using Animation::WriteScriptVector;

// A fade timer at rest: weight 1.
constexpr System::FadeTimer kIdleGhostFade{-1.0f, -1.0f, 0.0f, 0.0f};

}  // namespace

using SR = ScriptResource;

// "DamageSet": the player's life less the damage, kept within 0 and the
// maximum.
SR::ScriptDamageSetOperate::ScriptDamageSetOperate(const qmx::xml::CElement& element) : ScriptOperateBase(element)
{
    ReadScriptInt(element, "DamageValue", &damageValue);
}
ScriptOperateBase* SR::ScriptDamageSetOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptDamageSetOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* player = context->GetPlayer();
    if (player == nullptr || !Fires(*context, time, step))
        return;
    // In 64 bits, so that extreme values cannot wrap.
    const int64_t life = static_cast<int64_t>(player->hitPoints) - damageValue;
    if (life < 0)
        player->hitPoints = 0;
    else
        player->hitPoints = static_cast<int32_t>(life < player->maxHitPoints ? life : player->maxHitPoints);
}
void SR::ScriptDamageSetOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "DamageValue", damageValue);
}

// "FacialType".
SR::ScriptFacialTypeOperate::ScriptFacialTypeOperate(const qmx::xml::CElement& element) : ScriptOperateBase(element)
{
    ReadScriptInt(element, "FacialType", &facialType);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
}
ScriptOperateBase* SR::ScriptFacialTypeOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptFacialTypeOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* player = context->GetPlayer();
    if (player != nullptr && Fires(*context, time, step))
        Character::ParamRequest::Init(&player->faceState, facialType, fadeinFrame, 0.0f);
}
void SR::ScriptFacialTypeOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "FacialType", facialType);
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
}

// "GhostPut": a suspended ghost comes back, fading in, placed and turned.
SR::ScriptGhostPutOperate::ScriptGhostPutOperate(const qmx::xml::CElement& element) : ScriptOperateBase(element)
{
    ReadScriptInt(element, "BaseCoordinate", &baseCoordinate);
    ReadScriptVector(element, "Position", &position);
    ReadScriptFloat(element, "Yrot_Deg", &yrotDeg);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
}
ScriptOperateBase* SR::ScriptGhostPutOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptGhostPutOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* ghost = context->GetGhost();
    if (!context->noHelper || ghost == nullptr || !Fires(*context, time, step))
        return;
    // A ghost that is out already stays as it is.
    if ((ghost->flags & kScriptGhostSuspended) == 0)
        return;
    ghost->transparency = 1.0f;
    ghost->fade0 = kIdleGhostFade;
    ghost->fade0.StartFadeIn(fadeinFrame * kScriptFrameSeconds, 0.0f);
    ghost->flags &= ~kScriptGhostSuspended;
    if ((ghost->flags & kScriptGhostKeepsHold) == 0)
        ghost->animation.SetFrozen(false);
    const float angle = yrotDeg * kScriptDegreesToRadians;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    Math::Matrix44 placed{{{c, 0.0f, -s, 0.0f},
                           {0.0f, 1.0f, 0.0f, 0.0f},
                           {s, 0.0f, c, 0.0f},
                           {position.x, position.y, position.z, 1.0f}}};
    if (baseCoordinate == kScriptBaseTouch || baseCoordinate == kScriptBasePlayer)
        placed = Math::MatrixMultiply(placed, context->SelectBase(baseCoordinate));
    Character::CharacterObject::SetModelMatrix(ghost, placed, true);
    if (context->reactionRecord != nullptr && context->reactionRecord->reactionActId != -1)
        Character::CharacterObject::RequestAct(ghost, context->reactionRecord->reactionActId);
}
void SR::ScriptGhostPutOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptInt(element, "BaseCoordinate", baseCoordinate);
    WriteScriptVector(element, "Position", position);
    WriteScriptFloat(element, "Yrot_Deg", yrotDeg);
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
}

// "GhostDelete": fades the ghost out over the frames before its frame and
// suspends it at its frame; when both fall into one window, suspension wins.
SR::ScriptGhostDeleteOperate::ScriptGhostDeleteOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptFloat(element, "FadeoutFrame", &fadeoutFrame);
}
ScriptOperateBase* SR::ScriptGhostDeleteOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptGhostDeleteOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* ghost = context->GetGhost();
    if (ghost == nullptr || !MatchesState(context->state))
        return;
    if (InWindow(time, step)) {
        ghost->transparency = 0.0f;
        ghost->fade0 = kIdleGhostFade;
        ghost->flags |= kScriptGhostSuspended;
        if ((ghost->flags & kScriptGhostKeepsHold) == 0)
            ghost->animation.SetFrozen(true);
        ghost->flags &= ~kScriptGhostRemovedClear;
        return;
    }
    if (Animation::ScriptOperateBase::Fires(GetTargetFrame() - fadeoutFrame, time, step))
        ghost->fade0.StartFadeOut(fadeoutFrame * kScriptFrameSeconds, 0.0f);
}
void SR::ScriptGhostDeleteOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptFloat(element, "FadeoutFrame", fadeoutFrame);
}

// "Transparency": set at its frame, or faded along a half cosine in the
// frames before it.
SR::ScriptTransparencyOperate::ScriptTransparencyOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptFloat(element, "Transparency", &transparency);
    ReadScriptFloat(element, "FadeinFrame", &fadeinFrame);
}
ScriptOperateBase* SR::ScriptTransparencyOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptTransparencyOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* ghost = context->GetGhost();
    if (ghost == nullptr || !MatchesState(context->state))
        return;
    const float target = GetTargetFrame();
    if (InWindow(time, step)) {
        ghost->transparency = transparency;
        ghost->fade0 = kIdleGhostFade;
        return;
    }
    const float end = time + step;
    if (!(end <= target + Animation::kScriptFireSlack) ||
        !(end >= (target - fadeinFrame) - Animation::kScriptFireSlack))
        return;
    ghost->transparency =
        Animation::ScriptFadeStep(target, fadeinFrame, transparency, time, end, ghost->GetOpacity());
    ghost->fade0 = kIdleGhostFade;
}
void SR::ScriptTransparencyOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptFloat(element, "Transparency", transparency);
    WriteScriptFloat(element, "FadeinFrame", fadeinFrame);
}

// "ShapeMotion": a name the ghost's motions do not hold changes no motion,
// but the loop flag is set all the same.
SR::ScriptShapeMotionOperate::ScriptShapeMotionOperate(const qmx::xml::CElement& element)
    : ScriptOperateBase(element)
{
    ReadScriptString(element, "MotionName", &motionName);
    ReadScriptInt(element, "Loop", &loop);
}
ScriptOperateBase* SR::ScriptShapeMotionOperate::Clone() const
{
    return CloneOf(*this);
}
void SR::ScriptShapeMotionOperate::Execute(ScriptOperateContext* context, float time, float step)
{
    Character::CharacterObject* ghost = context->GetGhost();
    if (ghost == nullptr || !Fires(*context, time, step))
        return;
    ghost->shapeMotion.SetMotionByName(motionName.c_str(), motionName.size(), 0.0f, 0.0f, 1.0f);
    ghost->shapeMotion.SetLoop(loop != 0);
}
void SR::ScriptShapeMotionOperate::WriteXml(qmx::xml::CElement parent) const
{
    qmx::xml::CElement element = BeginXml(parent);
    WriteScriptString(element, "MotionName", motionName.c_str());
    WriteScriptInt(element, "Loop", loop);
}

}  // namespace Game::Touchmode
