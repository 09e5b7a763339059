#include "game/battle/hit_particle_manager.h"

#include <cmath>
#include <new>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_player_values.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/camera.h"
#include "qmx/math/random.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace Game::Battle {
namespace {

// A particle may still be made while at most this many live, so one more
// than the limit can exist.
constexpr int32_t kParticleLiveLimit = Item::GhostHitParticle::kLiveLimit;
constexpr float kHomingSeconds = 1.1666667f;
constexpr float kGainPerParticle = 50.0f;
constexpr float kRingTwoPi = 6.2831855f;
constexpr float kRingPi = 3.1415927f;
constexpr float kRadiansPerDegree = 0.017453292f;
// The spread of value 2: a third of a draw for a hit, a sixth at a fragment.
constexpr float kHitSpread = 3.0f;
constexpr float kFragmentSpread = 6.0f;

float ParticleDraw() { return qmx::math::RandomFloat(); }

}  // namespace

float GetHitParticleGainFactor(int32_t difficulty)
{
    switch (difficulty) {
    case 1:
        return 1.2f;
    case 2:
        return 0.7f;
    default:
        return 1.5f;
    }
}

Item::ItemObject* MakeHitParticleItem(const HitParticleDesc& desc, Character::CharacterObject* owner)
{
    // The item manager is what destroys a particle (with its owner, or with
    // the manager itself); one it could not file would live for ever.
    if (owner == nullptr || !Item::IsItemManagerCreated())
        return nullptr;
    Item::WorkHolder holder;
    Item::MakeWork<Item::GhostHitParticle>(&holder, System::get_game_allocator(), desc);
    return Item::CreateItemObject(&holder, Item::GhostHitParticle::kTypeTag, HitParticleManager::kItemKind, 0,
                                  owner);
}

HitParticleManager::~HitParticleManager()
{
    m_gains.clear();
    DestroyOwner();
}

HitParticleManager* HitParticleManager::GetInstance()
{
    return System::SingletonPtr<HitParticleManager>::GetInstance();
}

void HitParticleManager::DestroyOwner()
{
    if (m_owner == nullptr)
        return;
    Item::ReleaseItemsOfCharacter(m_owner);
    m_owner->~CharacterObject();
    if (m_ownerArena != nullptr)
        m_ownerArena->Free(m_owner);
    m_owner = nullptr;
    m_ownerArena = nullptr;
}

void HitParticleManager::Start()
{
    DestroyOwner();
    m_gains.clear();
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Character::CharacterObject),
                                                             alignof(Character::CharacterObject), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return;
    m_owner = ::new (memory) Character::CharacterObject(kOwnerKind, 0, 0);
    m_ownerArena = arena;
}

void HitParticleManager::Stop()
{
    DestroyOwner();
    m_gains.clear();
}

void HitParticleManager::Emit(Character::CharacterObject* ghost, int32_t joint, const Math::Vector4& origin,
                              int32_t count)
{
    Burst(ghost, joint, origin, count, kHitSpread);
}

void HitParticleManager::EmitAt(const Math::Matrix44& transform, int32_t count)
{
    Burst(nullptr, 0, transform.r[3], count, kFragmentSpread);
}

void HitParticleManager::Burst(Character::CharacterObject* ghost, int32_t joint, const Math::Vector4& origin,
                               int32_t count, float spread)
{
    Math::Matrix44 inverse = Math::IdentityMatrix();
    if (const qmgl::CCamera* view = Camera::CameraManager::GetActiveView(); view != nullptr) {
        Math::Vector4 determinant;
        inverse = Math::MatrixInverse(&determinant, view->view);
    }
    const float a = ParticleDraw();
    for (int32_t i = 0; i < count; ++i) {
        HitParticleDesc desc;
        desc.joint = joint;
        desc.startOffset = origin;
        desc.homingTime = kHomingSeconds;
        const float tilt = (20.0f * ParticleDraw() - 10.0f) * kRadiansPerDegree;
        const float radius = 35.0f + 35.0f * ParticleDraw();
        const float angle = (ParticleDraw() - 0.5f) + (kRingTwoPi * a - kRingPi) + (kRingTwoPi / static_cast<float>(count)) * static_cast<float>(i);
        const float x = -radius * std::cos(tilt) * std::sin(angle);
        const float y = radius * std::cos(tilt) * std::cos(angle);
        const float z = radius * std::sin(tilt);
        desc.launch = Math::Vector4{x * inverse.r[0].x + y * inverse.r[1].x + z * inverse.r[2].x,
                                    x * inverse.r[0].y + y * inverse.r[1].y + z * inverse.r[2].y,
                                    x * inverse.r[0].z + y * inverse.r[1].z + z * inverse.r[2].z, 1.0f};
        desc.smoothing = 3.0f + 6.0f * ParticleDraw();
        const float s = ParticleDraw() / spread;
        desc.startDelay = s;
        desc.burstTime = kHomingSeconds - s;
        desc.azimuth = angle;
        desc.speed = radius;
        desc.source = ghost;
        if (Item::GhostHitParticle::GetLiveCount() > kParticleLiveLimit)
            continue;
        MakeHitParticleItem(desc, m_owner);
    }
    const float factor = GetHitParticleGainFactor(Story::GetDifficulty());
    m_gains.push_back(PendingGaugeGain{kGainDelay, static_cast<int32_t>(factor * kGainPerParticle * static_cast<float>(count))});
}

void HitParticleManager::Update(float dt)
{
    if (dt == 0.0f || m_owner == nullptr)
        return;
    // Collected first: destroying an item changes the owner's range.
    Item::ItemObject* finished[kParticleLiveLimit + 1];
    int32_t done = 0;
    bool more = true;
    while (more) {
        more = false;
        done = 0;
        const Item::ItemRange items = Item::CollectItemsOfOwner(m_owner);
        for (auto it = items.first; it != items.end; ++it) {
            const Item::GhostHitParticle* particle = Item::GetTypedWork<Item::GhostHitParticle>(it->second);
            if (particle == nullptr || particle->state != 0)
                continue;
            if (done == kParticleLiveLimit + 1) {
                more = true;
                break;
            }
            finished[done++] = it->second;
        }
        for (int32_t i = 0; i < done; ++i) {
            Item::RemoveItem(m_owner, finished[i]);
            Sound::GameSoundManager::GetSeManager().PlayRapidSe();
        }
    }

    Player::PlayerObject* player = Player::GetPlayerObject();
    for (auto it = m_gains.begin(); it != m_gains.end();) {
        it->delay -= dt;
        if (it->delay >= 0.0f) {
            ++it;
            continue;
        }
        if (player != nullptr) {
            player->AddPsychoGauge(it->amount);
            player->SetPsychoGaugeGained(true);
        }
        it = m_gains.erase(it);
    }
}

}  // namespace Game::Battle
