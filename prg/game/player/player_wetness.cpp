// The player's wetness: what wets and dries the player each update, the
// drenched state (the wet level) with its life drain, effects and post
// effect, the wet look of the player's models and costume parts, and the
// footwear the floor calls for.
#include <cmath>

#include "character/character_manager.h"
#include "character/model/character_wet_look.h"
#include "game/environment/weather_state.h"
#include "item/equipment/costume_data.h"
#include "game/player/player_object.h"
#include "game/story/story_player_values.h"
#include "graphics/model/wet_costume.h"
#include "graphics/postfx/post_effect_manager.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input_actions.h"

namespace Game::Player {
namespace {

// Rain wets by this much per update, whatever the step's length.
constexpr float kRainWetting = 0.0025f;
// The smoothed wetness follows the wetness by this share per update.
constexpr float kWetnessSmoothing = 0.1f;
// HUD gauge 2 of kind 3 loses this share of the gauge scale per unit of
// added and rain wetness.
constexpr float kKind3GaugeWear = 0.5f;
// Kind 3's wear is held within twice the gauge before its int conversion.
constexpr float kWearLimit = 2.0f * PlayerObject::kGaugeScale;
// The drip effect runs from this wetness on.
constexpr float kDripThreshold = 0.5f;
// Character effects: the drip, and the pair the drenched state shows; all
// run until stopped.
constexpr uint32_t kDripEffect = 11;
constexpr uint32_t kDrenchedEffectA = 14;
constexpr uint32_t kDrenchedEffectB = 13;
constexpr int32_t kEffectUntilStopped = 4;
// The sound of turning drenched.
constexpr int32_t kDrenchedSound = 129;
// The act that ends the drenched pose, and the variant kinds of the
// current motion that allow it, in the order they are tried.
constexpr int32_t kDrenchedEndAct = 311;
constexpr int32_t kDrenchedEndVariants[] = {9, 10, 0, 1};
// The drenched post effect: category, id and priority.
constexpr int32_t kDrenchedPostEffectCategory = 10;
constexpr int32_t kDrenchedPostEffectId = 1;
constexpr int32_t kDrenchedPostEffectPriority = 3;
// Life drain while drenched, per update: a fixed rate above a third of the
// maximum life, a share of the life below.
constexpr float kDrainRateHigh = 0.8f;
constexpr float kDrainShareLow = 0.002f;
constexpr float kDrainHighLifeShare = 1.0f / 3.0f;
// Kind 1 in costume 1 shows no wet look.
constexpr int32_t kDryLookKind = 1;
constexpr int32_t kDryLookCostume = 1;

}  // namespace

// Non-finite values would survive every clamp and reach the materials.
void PlayerObject::SetWetness(float wetness)
{
    if (std::isfinite(wetness))
        m_wetness = wetness;
}

void PlayerObject::AddPendingWetness(float amount)
{
    if (std::isfinite(amount))
        m_pendingWetness += amount;
}

void PlayerObject::SetPendingWetness(float amount)
{
    if (std::isfinite(amount))
        m_pendingWetness = amount;
}

void PlayerObject::ChangeWetState(bool wet)
{
    const bool was = m_wetLevel != 0;
    if (wet && !was) {
        m_character->effects.Start(0, kDrenchedEffectA, kEffectUntilStopped);
        m_character->effects.Start(0, kDrenchedEffectB, kEffectUntilStopped);
        Sound::GameSoundManager::GetSeManager().PlayFixedSe(kDrenchedSound);
    } else if (!wet && was) {
        EndWetLevel();
        return;
    }
    m_wetLevel = wet ? 1 : 0;
}

void PlayerObject::EndWetLevel()
{
    m_character->effects.Stop(kDrenchedEffectA);
    m_character->effects.Stop(kDrenchedEffectB);
    const int32_t motion = m_character->animation.GetMotionId();
    for (const int32_t kind : kDrenchedEndVariants) {
        if (Character::CharacterObject::FindMotionVariant(m_character, motion, kind, false)) {
            Character::CharacterObject::RequestAct(m_character, kDrenchedEndAct);
            break;
        }
    }
    m_wetLevel = 0;
}

void PlayerObject::UpdateWetness(float step)
{
    m_wetness += m_pendingWetness;
    if (m_wetness > 1.0f)
        m_saturated = true;
    const float added = m_pendingWetness;
    m_pendingWetness = 0.0f;

    float drying = m_dryingRate;
    float rain = 0.0f;
    const bool locked = System::Input::IsAnyInputLocked();
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    if (locked) {
        drying = 0.0f;
    } else if (weather != nullptr && weather->IsRainEnabled() && m_rainExposure) {
        rain = kRainWetting;
        drying = 0.0f;
    }
    m_wetness = std::fmin(std::fmax(m_wetness + rain, 0.0f), 1.0f);
    const Character::ActLink& link = m_character->GetActLink();
    if (link.linked != 0 && link.attackerSide == 0 && m_finderRaised && m_wetness >= 1.0f)
        m_saturated = true;
    m_wetness -= drying * step;
    if (m_wetness < 0.0f)
        m_wetness = 0.0f;
    if (m_saturated)
        m_wetness = 1.0f;
    m_smoothedWetness += (m_wetness - m_smoothedWetness) * kWetnessSmoothing;

    if (m_kind == 3) {
        const float wear = (added * kKind3GaugeWear + rain * kKind3GaugeWear) * static_cast<float>(kGaugeScale);
        // Any finite pending wetness may arrive: the wear is held where the
        // int32 conversion is defined and the gauge's clamp still decides.
        const float held = wear > kWearLimit ? kWearLimit : (wear < -kWearLimit ? -kWearLimit : wear);
        int32_t gauge = m_hudGauge2 - static_cast<int32_t>(held);
        gauge = gauge > kGaugeScale ? kGaugeScale : (gauge < kHudGauge2Min ? kHudGauge2Min : gauge);
        m_hudGauge2 = gauge;
    }
    if (m_wetLevel != 0) {
        m_saturated = true;
        m_wetness = 1.0f;
        if (!locked)
            UpdateLifeDrain();
    }

    if (m_previousWetness < kDripThreshold && m_wetness >= kDripThreshold)
        m_character->effects.Start(0, kDripEffect, kEffectUntilStopped);
    else if (m_previousWetness >= kDripThreshold && m_wetness < kDripThreshold)
        m_character->effects.Stop(kDripEffect);
    m_previousWetness = m_wetness;

    UpdateWetMaterials();

    const bool wetLevel = m_wetLevel != 0;
    if (wetLevel != m_previousWetLevel) {
        if (wetLevel)
            Graphics::PostEffect::Request(kDrenchedPostEffectCategory, kDrenchedPostEffectId,
                                          kDrenchedPostEffectPriority, 0.0f);
        else
            Graphics::PostEffect::Cancel(kDrenchedPostEffectCategory, kDrenchedPostEffectPriority);
    }
    m_previousWetLevel = wetLevel;
}

// The drain never kills: a life below 1 becomes 1 (or the maximum below 1).
void PlayerObject::UpdateLifeDrain()
{
    Character::CharacterObject& c = *m_character;
    if (c.hitPoints <= 1)
        return;
    const float life = static_cast<float>(c.hitPoints);
    const float rate = life > static_cast<float>(c.maxHitPoints) * kDrainHighLifeShare ? kDrainRateHigh
                                                                                         : life * kDrainShareLow;
    m_drainAccumulator += rate * Story::GetWetDrainFactor();
    const int32_t n = static_cast<int32_t>(m_drainAccumulator);
    if (!m_invulnerable) {
        const int32_t next = c.hitPoints - n;
        c.hitPoints = next < 0 ? 0 : (next > c.maxHitPoints ? c.maxHitPoints : next);
    }
    m_drainAccumulator -= static_cast<float>(n);
    if (c.hitPoints < 1)
        c.hitPoints = c.maxHitPoints < 1 ? c.maxHitPoints : 1;
}

void PlayerObject::UpdateWetMaterials()
{
    Character::CharacterObject& c = *m_character;
    const CostumeData* costumes = CostumeData::GetInstance();
    const bool dryLook = m_kind == kDryLookKind && costumes != nullptr &&
                         costumes->GetCharacterCostume(kDryLookKind) == kDryLookCostume;
    Character::WriteCharacterWetLook(c, Graphics::WetLook{dryLook ? 0.0f : m_smoothedWetness, m_wetLevel != 0});
    if (c.modelData == nullptr)
        return;
    Character::UpdateWetCostumeParts(c, m_saturated, Graphics::WetClothSource{m_clothParameters, m_clothParameterSize},
                                    m_wetness);
    Character::WriteCostumeMark(c, m_markStrength);
}

void PlayerObject::UpdateFootwear() { Character::ChooseFootwearParts(*m_character, m_character->moveState.QueryZone()); }

}  // namespace Game::Player
