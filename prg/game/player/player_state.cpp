// The player state record: what the story data stores of the player and
// puts back after loading.
#include <cmath>

#include "character/forward_yaw.h"
#include "character/motion/animation/character_animation_object.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "system/milestone_report.h"

namespace Game::Player {
namespace {

bool Finite(const Math::Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

int32_t ClampLife(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

bool PlayerObject::ApplyState(const PlayerStateRecord& record)
{
    // A record with no maximum life would divide by zero in the rescale,
    // and a non-finite value would poison every later frame: refuse it whole.
    if (record.maxLife <= 0 || !Finite(record.position) || !std::isfinite(record.yaw) ||
        !std::isfinite(record.wetness) || !std::isfinite(record.dryingRate))
        return false;
    if (m_character == nullptr)
        return false;
    m_stageId = record.stageId;
    Math::Matrix44 world = Math::MatrixRotationY(record.yaw);
    world.r[3] = record.position;
    m_character->SetWorldMatrix(world);
    m_character->maxHitPoints = record.maxLife;
    m_character->hitPoints = ClampLife(record.life, 0, record.maxLife);
    m_wetness = record.wetness;
    m_dryingRate = record.dryingRate;
    m_saturated = record.saturated != 0;
    m_respawnPoint = record.respawnPoint;
    m_respawnValid = record.respawnValid != 0;
    m_psychoGauge = ClampLife(record.psychoGauge, 0, m_maxPsychoGauge);
    m_hudGauge2 = ClampLife(record.hudGauge2, kHudGauge2Min, kGaugeScale);
    if (record.kind == kStateRecordRefill) {
        m_psychoGauge = m_maxPsychoGauge < kGaugeScale ? m_maxPsychoGauge : kGaugeScale;
        m_hudGauge2 = kGaugeScale;
    }
    const int32_t gauge1 = m_hudGauge2 < 0 ? 0 : m_hudGauge2;
    if (gauge1 < m_hudGauge1)
        m_hudGauge1DropPending = true;
    m_hudGauge1 = gauge1;
    const int32_t difficultyLife = DifficultyMaxLife();
    if (m_character->maxHitPoints != difficultyLife) {
        const int32_t savedMax = m_character->maxHitPoints;
        SetMaxLife(difficultyLife);
        System::ReportMilestone("player: saved maximum life %d rescaled to %d, life %d", savedMax, difficultyLife,
                                m_character->hitPoints);
    }
    Character::CharacterAnimationObject& animation = m_character->animation;
    if (animation.GetMotionId() >= 0)
        animation.PlayMotion(animation.GetMotionId(), 0, 0.0f, 1.0f, 0.0f);
    return true;
}

void PlayerObject::CaptureState(PlayerStateRecord* out) const
{
    if (out == nullptr || m_character == nullptr)
        return;
    const Math::Matrix44& world = m_character->GetWorldMatrix();
    out->characterType = m_character->GetType();
    out->stageId = m_stageId;
    out->position = world.r[3];
    out->yaw = Character::ForwardYaw(world.r[2].x, world.r[2].z);
    out->life = m_character->hitPoints;
    out->maxLife = m_character->maxHitPoints;
    out->wetness = m_wetness;
    out->dryingRate = m_dryingRate;
    out->saturated = m_saturated ? 1 : 0;
    out->respawnPoint = m_respawnPoint;
    out->respawnValid = m_respawnValid ? 1 : 0;
    out->psychoGauge = m_psychoGauge;
    out->hudGauge2 = m_hudGauge2;
}

}  // namespace Game::Player
