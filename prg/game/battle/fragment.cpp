#include "game/battle/fragment.h"

#include <cstring>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "item/equipment/character_props.h"
#include "character/model/model_joints.h"
#include "game/battle/hit_particle_manager.h"
#include "graphics/postfx/ghost_update_object.h"
#include "game/battle/fragment_controls.h"
#include "item/battle/fragment_target.h"
#include "item/item_effects.h"
#include "item/item_manager.h"
#include "item/item_model_install.h"
#include "item/battle/projectile.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/math/random.h"
#include "system/memory/arenas.h"

namespace Game::Battle {
namespace {

std::atomic<int32_t> g_liveFragments{0};  // read by the manager's creators, changed on the update thread

// Effect data slots of a character type's own package.
constexpr int32_t kFirstCharacterSlot = 98;
constexpr int32_t kLastCharacterSlot = 140;
// The notice shows once this little life is left.
constexpr float kNoticeSeconds = 5.0f;
constexpr float kVanishSeconds = 0.2f;
constexpr float kAbsorbedSeconds = 0.5f;
constexpr float kCollectorDelay = 0.1f;
// The return flight: travelled = t^2 x (base + span x random).
constexpr float kReturnAccelerationBase = 500.0f;
constexpr float kReturnAccelerationSpan = 2500.0f;
// The joint slots of a return, in slot order.
constexpr int32_t kReturnJoints[] = {12, 15, 16, 17, 18, 10};
constexpr int32_t kReturnSlotCount = 6;
// Sources whose mode-0 fragments come back as projectiles, and the kinds.
struct ProjectileRule {
    int32_t characterType;
    int32_t itemKind;
};
constexpr ProjectileRule kProjectileRules[] = {{28, 23}, {29, 25}, {48, 29}};
// The player's joint a returning projectile aims at, and its argument.
constexpr int32_t kProjectileTargetJoint = 11;
constexpr int32_t kProjectileArgument = 0;
constexpr int32_t kCaptureParticles = 3;

void LinkFragmentHandle(Character::CharacterHandle* handle, Character::CharacterObject* character)
{
    if (handle->character != nullptr)
        Character::CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        Character::CharacterHandle::Link(handle);
}

Math::Matrix44 WithPosition(const Math::Matrix44& rotation, const Math::Vector4& position)
{
    Math::Matrix44 m = rotation;
    m.r[0].w = m.r[1].w = m.r[2].w = 0.0f;
    m.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    return m;
}

float Length3(const Math::Vector4& v)
{
    return std::sqrt(Math::Vector3LengthSquared(v));
}

}  // namespace

const Item::WorkTypeTag Fragment::kTypeTag{"Fragment"};

Fragment* Fragment::Create(const FragmentParam& param, Character::CharacterObject* owner)
{
    Item::WorkHolder holder;
    Item::MakeWork<Fragment>(&holder, System::get_game_allocator(), param);
    auto* fragment = static_cast<Fragment*>(holder.GetWork());
    Item::ItemObject* item = Item::CreateItemObject(&holder, kTypeTag, kItemKindFragment, 0, nullptr);
    if (item == nullptr)
        return nullptr;
    if (owner != nullptr)
        SetItemOwner(item, owner);
    return fragment;
}

int32_t Fragment::GetLiveCount()
{
    return g_liveFragments.load(std::memory_order_relaxed);
}

Fragment::Fragment(const FragmentParam& p) : param(p)
{
    LinkFragmentHandle(&m_source, p.target);
    param.target = nullptr;  // the handle follows the source from now on
    ++g_liveFragments;
    m_control = CreateFragmentControl(param);
    m_target = Item::FragmentTarget::Create(System::get_game_allocator());
    if (m_target != nullptr)
        m_target->source = m_source.character;
    m_published.id = Game::Battle::FragmentManager::NewFragmentId();
    m_published.variant = GetMode() == 1 ? 1 : 0;
    if (Character::CharacterObject* source = m_source.character) {
        m_published.hasOwnerGhost = true;
        m_published.ownerGhost.type = source->GetKey().type;
        m_published.ownerGhost.category = source->GetKey().category;
        m_published.ownerGhost.id = source->GetKey().id;
    }
    Game::Battle::FragmentManager::PublishFragment(m_published);
}

Fragment::~Fragment()
{
    // The effects stop reading this fragment before anything of it goes.
    Game::Battle::FragmentManager::SetFragmentPresent(m_published.id, false);
    Item::FragmentTarget::Release(m_target, System::get_game_allocator());
    m_target = nullptr;
    Game::Battle::FragmentManager::GetInstance()->UnregisterFragmentEffect(mainEffect);
    DestroyFragmentControl(m_control);
    m_control = nullptr;
    for (int32_t* handle : {&mainEffect, &faceEffect, &noticeEffect}) {
        if (*handle != -1 && !Item::IsEffectFinished(*handle))
            Item::DestroyEffect(*handle);
        *handle = -1;
    }
    --g_liveFragments;
    LinkFragmentHandle(&m_spawnedGhost, nullptr);
    LinkFragmentHandle(&m_collector, nullptr);
    LinkFragmentHandle(&m_source, nullptr);
}

int32_t Fragment::CreateBoundEffect(int32_t slot, int32_t kind, int32_t set)
{
    return Item::CreateEffect(slot, &m_published, kind, set, 0);
}

bool Fragment::Attach(Character::CharacterObject* owner, Item::ItemObject* item)
{
    m_item = item;
    Character::CharacterObject* source = m_source.character;
    if (owner != nullptr && source != nullptr) {
        const int32_t slot = Item::GetCharacterEffectSlot(source->GetType(), source->alternativeData);
        if (slot >= kFirstCharacterSlot && slot <= kLastCharacterSlot)
            faceEffect = CreateBoundEffect(slot, kFaceEffectKind, source->GetResourceInstance());
        mainEffect = CreateBoundEffect(0, GetMode() == 1 ? kYomiEffectKind : kMainEffectKind, 0);
        Game::Battle::FragmentManager::GetInstance()->RegisterFragmentEffect(mainEffect);
    }
    if (source != nullptr) {
        const auto* data = static_cast<const Character::CharacterModelData*>(source->modelData);
        if (data != nullptr) {
            static constexpr char kModelName[] = "FRAGMENT";
            const int64_t entry = Character::FindModelNumber(*data, qmx::data::Name{kModelName, sizeof(kModelName) - 1});
            if (entry >= 0 && entry < data->entryCount)
                Item::InstallItemModel(item, System::get_game_allocator(),
                                       static_cast<qmgl::CG1MModel*>(const_cast<void*>(data->entries[entry].resource)));
        }
        uint64_t key = 0;
        std::memcpy(&key, &source->GetKey(), sizeof key);
        ghostSlot = Graphics::PostEffect::GhostSlotNumber(&key);
    }
    return true;
}

void Fragment::Detach(Character::CharacterObject* owner, Item::ItemObject*)
{
    if (owner != nullptr)
        StopEffects();
}

void Fragment::StopEffects()
{
    for (const int32_t handle : {mainEffect, faceEffect, noticeEffect})
        if (handle != -1 && !Item::IsEffectFinished(handle))
            Item::StopEffect(handle, -1.0f);
}

void Fragment::SetCollector(Character::CharacterObject* collector)
{
    LinkFragmentHandle(&m_collector, collector);
}

void Fragment::SetSpawnedGhost(Character::CharacterObject* ghost)
{
    LinkFragmentHandle(&m_spawnedGhost, ghost);
}

bool Fragment::IsExpired() const
{
    return param.stayTime >= 0.0f && (expireNow != 0 || clock > param.stayTime + lifeExtension);
}

bool Fragment::IsAboutToExpire() const
{
    return param.stayTime >= 0.0f && param.stayTime - clock <= kNoticeSeconds;
}

bool Fragment::IsPastLifetime() const
{
    return param.stayTime >= 0.0f && (expireNow != 0 || clock > param.stayTime);
}

void Fragment::SetControlTimer(float value)
{
    if (m_control != nullptr)
        m_control->SetTimer(value);
}

float Fragment::GetControlTimer() const
{
    return m_control != nullptr ? m_control->GetTimer() : 0.0f;
}

Math::Matrix44 Fragment::SourceJointMatrix(int32_t joint) const
{
    Math::Matrix44 m;
    // A joint the skeleton lacks gives the identity rather than garbage.
    if (m_source.character != nullptr &&
        Character::ReadJointMatrix(Character::ModelOf(*m_source.character), joint, &m))
        return m;
    return Math::IdentityMatrix();
}

Math::Vector4 Fragment::SourcePosition() const
{
    if (m_source.character == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Math::Vector4& p = m_source.character->GetWorldMatrix().r[3];
    return Math::Vector4{p.x, p.y, p.z, 0.0f};
}

Math::Vector4 Fragment::SourceJointOffset(int32_t joint) const
{
    Math::Matrix44 m;
    if (m_source.character == nullptr ||
        !Character::ReadJointMatrix(Character::ModelOf(*m_source.character), joint, &m))
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};  // the character's own position
    const Math::Vector4 base = SourcePosition();
    return Math::Vector4{m.r[3].x - base.x, m.r[3].y - base.y, m.r[3].z - base.z, 0.0f};
}

Math::Vector4 Fragment::ComputeJointOffset(const Character::CharacterObject* character, int32_t joint,
                                           const Math::Vector4& localOffset, int32_t fragmentType)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Matrix44 m;
    const Math::Vector4& base = character->GetWorldMatrix().r[3];
    Math::Vector4 at{base.x, base.y, base.z, 1.0f};
    if (Character::ReadJointMatrix(Character::ModelOf(*character), joint, &m))
        at = Math::Vector4Transform(Math::WithW(localOffset, 1.0f), m);
    Math::Vector4 out{at.x - base.x, at.y - base.y, at.z - base.z, 0.0f};
    if (fragmentType == 2 || fragmentType == 3)
        out.x = out.z = 0.0f;
    return out;
}

float Fragment::DistanceScale() const
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr || m_source.character == nullptr)
        return 50.0f;
    const float d = Length3(player->GetWorldMatrix().r[3] - m_source.character->GetWorldMatrix().r[3]);
    if (d < 200.0f)
        return 50.0f;
    if (d > 800.0f)
        return 150.0f;
    return 50.0f + (d - 200.0f) / 600.0f * 100.0f;
}

Math::Matrix44 Fragment::FacePlayer(const Math::Vector4& point) const
{
    float a = 0.0f;
    if (const Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        const Math::Vector4& p = player->GetWorldMatrix().r[3];
        float dx = p.x - point.x;
        float dz = p.z - point.z;
        const float squared = dx * dx + dz * dz;
        if (squared >= 1.1920929e-5f) {
            const float length = std::sqrt(squared);
            dx /= length;
            dz /= length;
        }
        a = std::atan2(dx, dz);
    }
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Row vectors: x' = x c + z s, z' = z c - x s.
    return Math::Matrix44{{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0, 0, 0, 1}}};
}

Math::Vector4 Fragment::RingPoint(float radius, float tilt, float speed) const
{
    const float clock = Game::Battle::FragmentManager::GetInstance()->GetClock();
    const float a = std::fmod(speed * clock, 2.0f * Math::kPi);
    const float h10 = SourceJointOffset(10).y;
    return Math::Vector4{radius * std::sin(a), -radius * std::cos(a) * std::sin(tilt) + h10,
                         radius * std::cos(a) * std::cos(tilt), 0.0f};
}

int32_t Fragment::ReturnJoint(int32_t slot)
{
    return slot >= 0 && slot < kReturnSlotCount ? kReturnJoints[slot] : kReturnJoints[0];
}

int32_t Fragment::PickReturnJoint(const Character::CharacterObject* character, int32_t excluded)
{
    if (character == nullptr)
        return 0;
    const Graphics::ModelReference model = Character::ModelOf(*character);
    int32_t slots[kReturnSlotCount];
    int32_t count = 0;
    for (int32_t slot = 0; slot < kReturnSlotCount; ++slot)
        if (slot != excluded && Character::FindModelJoint(model, kReturnJoints[slot]) >= 0)
            slots[count++] = slot;
    if (count == 0)
        return 0;
    const int32_t index = std::min(static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(count)), count - 1);
    return slots[index];
}

void Fragment::BeginReturn(const Math::Vector4& fallback)
{
    returnJointSlot = PickReturnJoint(m_source.character, -1);
    returnEnd = m_source.character != nullptr ? SourceJointMatrix(ReturnJoint(returnJointSlot)).r[3] : fallback;
    returnStart = worldPosition;
    returnTimer = 0.0f;
    stateTimer = 0.0f;
    returnAcceleration = kReturnAccelerationBase + kReturnAccelerationSpan * qmx::math::RandomFloat();
}

void Fragment::BeginReturnTo(Character::CharacterObject* character, int32_t slot)
{
    returnJointSlot = slot >= 0 ? slot : PickReturnJoint(character, 0);
    Math::Matrix44 m = Math::IdentityMatrix();
    if (character != nullptr && !Character::ReadJointMatrix(Character::ModelOf(*character), ReturnJoint(returnJointSlot), &m))
        m.r[3] = character->GetWorldMatrix().r[3];
    returnEnd = m.r[3];
    returnStart = worldPosition;
    returnTimer = 0.0f;
    returnAcceleration = kReturnAccelerationBase + kReturnAccelerationSpan * qmx::math::RandomFloat();
    stateTimer = 0.0f;
    lifeExtension = 0.0f;
    collectorDelay = 0.0f;
}

int32_t Fragment::CheckExpiry(int32_t next, const Math::Vector4& fallback)
{
    if (!IsExpired())
        return next;
    if (m_collector.character == nullptr)
        BeginReturn(fallback);
    return 7;
}

int32_t Fragment::Capture(float, Item::ItemObject* item)
{
    if (item != nullptr)
        Game::Battle::HitParticleManager::GetInstance()->EmitAt(item->world, kCaptureParticles);
    StopEffects();
    return 4;
}

int32_t Fragment::Vanish(float dt)
{
    stateTimer += dt;
    return stateTimer > kVanishSeconds ? 0 : 4;
}

int32_t Fragment::Return(float dt, Item::ItemObject* item)
{
    if (collectorDelay > 0.0f) {
        collectorDelay -= dt;
        if (collectorDelay > 0.0f)
            return 7;
        CreateBoundEffect(0, kAttractEffectKind, 0);
        returnTimer = 0.0f;
        StopEffects();
        return 0;
    }
    Character::CharacterObject* source = m_source.character;
    int32_t projectileKind = -1;
    if (source != nullptr && GetMode() == 0)
        for (const ProjectileRule& rule : kProjectileRules)
            if (rule.characterType == source->GetType())
                projectileKind = rule.itemKind;
    if (m_collector.character == nullptr && projectileKind >= 0) {
        // The projectile's own look takes over; a projectile that cannot be
        // made still ends the fragment.
        Item::ItemObject* thrown = Character::CreateProjectileItem(projectileKind, source, worldPosition);
        if (Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(thrown)) {
            Character::CharacterHandle player;
            player.character = Character::GetPlayerCharacter();
            if (player.character != nullptr)
                Character::CharacterHandle::Link(&player);
            projectile->SetTarget(&player, kProjectileTargetJoint);
            if (player.character != nullptr)
                Character::CharacterHandle::Unlink(&player);
            projectile->Shoot(kProjectileArgument);
        }
        // The effects go with the fragment: stopped and unregistered before
        // their handles are forgotten, so that none reads it once it is freed.
        StopEffects();
        Game::Battle::FragmentManager::GetInstance()->UnregisterFragmentEffect(mainEffect);
        mainEffect = -1;
        faceEffect = -1;
        returnTimer = 0.0f;
        return 0;
    }
    returnTimer += dt;
    const Math::Vector4 span = returnEnd - returnStart;
    const float d = Length3(span);
    const float travelled = std::min(returnTimer * returnTimer * returnAcceleration, d);
    if (item != nullptr) {
        // A start on its end (d = 0) is there at once, without dividing by 0.
        const float t = d > 0.0f ? travelled / d : 1.0f;
        const Math::Vector4 at = returnStart + span * t;
        item->world = WithPosition(SourceJointMatrix(param.targetJoint), at);
    }
    if (travelled < d)
        return 7;
    if (m_collector.character != nullptr) {
        collectorDelay = kCollectorDelay;
        return 7;
    }
    CreateBoundEffect(0, kAttractEffectKind, 0);
    if (source != nullptr) {
        if (GetMode() == 1) {
            source->flags |= kMarkFlag;
            source->effects.Start(Item::GetCharacterEffectSlot(source->GetType(), source->alternativeData),
                                  kMarkEffect, Character::CharacterEffectList::kEndNever);
        } else if (GetMode() != 2 && source->hitPoints > 0) {
            source->hitPoints = std::max(0, std::min(source->hitPoints + kHealAmount, source->maxHitPoints));
        }
    }
    returnTimer = 0.0f;
    StopEffects();
    return 8;
}

int32_t Fragment::Absorbed(float dt, Item::ItemObject* item)
{
    if (item != nullptr) {
        const Math::Vector4 at =
            m_source.character != nullptr ? SourceJointMatrix(ReturnJoint(returnJointSlot)).r[3] : returnEnd;
        item->world = WithPosition(SourceJointMatrix(param.targetJoint), at);
    }
    returnTimer += dt;
    return returnTimer > kAbsorbedSeconds ? 0 : 8;
}

bool Fragment::Update(float dt, Item::ItemObject* item)
{
    if (m_target != nullptr && m_target->captured != 0) {
        m_target->captured = 0;
        state = 3;
    }
    if (m_control != nullptr) {
        switch (state) {
        case 1: state = m_control->Start(*this, state, dt, item); break;
        case 2: state = m_control->Scatter(*this, state, dt, item); break;
        case 3:
            state = m_control->Capture(*this, state, dt, item);
            state = m_control->Vanish(*this, state, dt, item);
            break;
        case 4: state = m_control->Vanish(*this, state, dt, item); break;
        case 5: state = m_control->Drift(*this, state, dt, item); break;
        case 7: state = m_control->Return(*this, state, dt, item); break;
        case 8: state = m_control->Absorbed(*this, state, dt, item); break;
        default: break;
        }
    }
    clock += dt;
    if (item != nullptr)
        worldPosition = item->world.r[3];
    if (noticeEffect == -1 && param.stayTime >= 0.0f && param.stayTime - clock <= kNoticeSeconds)
        noticeEffect = CreateBoundEffect(0, kNoticeEffectKind, 0);
    if (item != nullptr && item->model.model != nullptr)
        Graphics::PostEffect::ApplyGhostSlotToModel(ghostSlot, item->model.model);
    if (m_target != nullptr) {
        m_target->active = state == 5 ? 1 : 0;
        m_target->position = worldPosition;
    }
    Item::UpdateItemObject(item, dt);
    Publish();
    return true;
}

void Fragment::Publish()
{
    m_published.state = state;
    m_published.position = Math::Vector4{worldPosition.x, worldPosition.y, worldPosition.z, 1.0f};
    Game::Battle::FragmentManager::PublishFragment(m_published);
}

}  // namespace Game::Battle
