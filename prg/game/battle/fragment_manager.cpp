#include "game/battle/fragment_manager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "character/act/blackboard_keys.h"
#include "character/act/fragment_services.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_joints.h"
#include "character/model/target_points.h"
#include "game/battle/fragment_rules.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/battle/fragment.h"
#include "item/item_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmx/math/random.h"
#include "system/memory/arenas.h"

namespace Game::Battle {
namespace {

// Kinds that never release fragments by chance or transfer.
constexpr int32_t kNoChanceKindA = 69;
constexpr int32_t kNoChanceKindB = 35;
// A released character with both bits hands its fragments on.
constexpr uint32_t kHandOnFlags = 0x210;
constexpr uint32_t kFlagBit8 = 0x100;
constexpr uint32_t kFlagBit9 = 0x200;
constexpr uint32_t kFlagBit17 = 0x20000;
// Act mode 2 is the one whose time raises the release chance.
constexpr int32_t kChanceActMode = 2;
// The joints a random pick chooses among lie below this id.
constexpr int32_t kPickJointLimit = 21;
// The bound releases' pattern when a template is missing, and the barrier's.
constexpr int32_t kBarrierPattern = 13;
// The local point of a spawn's target joint that a type-1 spawn adds.
const Math::Vector4 kTargetJointPoint{0.0f, 3.0f, 0.0f, 1.0f};
// Kind 57 releases nothing while its mode key holds this value.
constexpr int32_t kKind57Quiet = 94;

// What the spawners need, over the fragment manager's owner.
class OwnerSink final : public FragmentSpawnSink {
public:
    explicit OwnerSink(Character::CharacterObject* owner) : m_owner(owner) {}
    int32_t GetLiveFragmentCount() override { return Game::Battle::Fragment::GetLiveCount(); }
    void CreateFragment(const FragmentSpawnDesc& desc) override
    {
        Game::Battle::Fragment::Create(desc, m_owner);
    }
    bool GetInverseViewRotation(Math::Vector4 rows[3]) override
    {
        const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
        if (view == nullptr)
            return false;
        Math::Vector4 determinant;
        const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, view->view);
        for (int32_t i = 0; i < 3; ++i)
            rows[i] = inverse.r[i];
        return true;
    }
    int32_t PickRandomJoint(Character::CharacterObject* character) override
    {
        return FragmentManager::PickRandomJoint(character, -1);
    }
    Math::Vector4 GetJointPoint(Character::CharacterObject* character, int32_t joint, int32_t controlKind) override
    {
        Math::Matrix44 m;
        if (character == nullptr || !Character::ReadJointMatrix(Character::ModelOf(*character), joint, &m))
            return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        const Math::Vector4 at = Math::Vector4Transform(kTargetJointPoint, m);
        const Math::Vector4& base = character->GetWorldMatrix().r[3];
        Math::Vector4 out{at.x - base.x, at.y - base.y, at.z - base.z, 0.0f};
        if (controlKind == 2 || controlKind == 3)
            out.x = out.z = 0.0f;
        return out;
    }

private:
    Character::CharacterObject* m_owner;
};

bool Kind57Holds94(const Character::CharacterObject* character)
{
    if (character->GetType() != 57)
        return false;
    return character->blackboard.FindInt(Act::Keys::Mode) == kKind57Quiet;
}

float ModeSeconds(const Character::CharacterObject* character)
{
    return character->sneakMode == kChanceActMode ? character->combatTime : 0.0f;
}

// Walks the owner's fragments in filing order, in place, until visit
// answers false.
template <typename Visit>
void WalkOwnFragments(const Character::CharacterObject* owner, Visit visit)
{
    if (owner == nullptr)
        return;
    const Item::ItemRange items = Item::CollectItemsOfOwner(owner);
    for (auto it = items.first; it != items.end; ++it)
        if (Game::Battle::Fragment* fragment = Game::Battle::Fragment::FromItem(it->second); fragment != nullptr && !visit(fragment))
            return;
}

}  // namespace

void FragmentCharacterEventManager::Handle(const Character::CharacterReleaseEvent& event)
{
    Character::CharacterObject* released = event.character;
    if (released == nullptr || (released->flags & kHandOnFlags) != kHandOnFlags)
        return;
    std::vector<Character::CharacterObject*> candidates;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next()) {
        if (character != released && (character->flags & Character::kCharacterFlagIsEnemy) != 0 &&
            (character->flags & (kFlagBit8 | kFlagBit9)) == 0)
            candidates.push_back(character);
    }
    if (candidates.empty())
        return;
    const size_t n = candidates.size();
    const size_t pick =
        n > 1 ? std::min(static_cast<size_t>(qmx::math::RandomFloat() * static_cast<float>(n)), n - 1) : 0;
    // From the core of the one to the core of the other.
    m_manager->ReleaseToCharacter(released, candidates[pick], Character::GetPointJoint(released, 0),
                                  Character::GetPointJoint(candidates[pick], 0), Character::GetKindOffset(0));
}

// The characters' act code releases and counts fragments through the
// manager from now on.
FragmentManager::FragmentManager()
{
    Character::FragmentServices services;
    services.release = [](Character::FragmentRelease kind, Character::CharacterObject* character, int32_t joint,
                          const Math::Vector4& position, int32_t count) {
        FragmentManager* fragments = GetInstance();
        switch (kind) {
        case Character::FragmentRelease::kHit:
            fragments->ReleaseFragments(character, joint, position, count, false, false);
            break;
        case Character::FragmentRelease::kBonus:
            fragments->ReleaseBonusFragments(character, joint, position, count);
            break;
        case Character::FragmentRelease::kBarrier:
            fragments->ReleaseBarrier(character, joint, position, count);
            break;
        }
    };
    services.countOfType = [](const Character::CharacterObject* owner, int32_t type) {
        return GetInstance()->CountFragmentsOfType(owner, type);
    };
    Character::SetFragmentServices(services);
}

FragmentManager::~FragmentManager()
{
    if (m_spawnedGhostA.character != nullptr)
        Character::CharacterHandle::Unlink(&m_spawnedGhostA);
    if (m_spawnedGhostB.character != nullptr)
        Character::CharacterHandle::Unlink(&m_spawnedGhostB);
    DestroyOwner();
}

FragmentManager* FragmentManager::GetInstance()
{
    return System::SingletonPtr<FragmentManager>::GetInstance();
}

void FragmentManager::DestroyOwner()
{
    if (m_owner == nullptr)
        return;
    Item::ReleaseItemsOfCharacter(m_owner);
    m_pendingRemovals.clear();
    m_owner->~CharacterObject();
    if (m_ownerArena != nullptr)
        m_ownerArena->Free(m_owner);
    m_owner = nullptr;
    m_ownerArena = nullptr;
}

void FragmentManager::Start()
{
    DestroyOwner();
    // A new start counts its idle updates afresh, not on from the last one.
    m_idleCount = 0;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Character::CharacterObject),
                                                             alignof(Character::CharacterObject), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return;
    m_owner = ::new (memory) Character::CharacterObject(kOwnerKind, 0, 0);
    m_ownerArena = arena;
}

void FragmentManager::Stop()
{
    DestroyOwner();
}

void FragmentManager::VisitFragments(FragmentVisit visit, const void* context) const
{
    WalkOwnFragments(m_owner, [visit, context](Game::Battle::Fragment* fragment) {
        visit(fragment, context);
        return true;
    });
}

std::vector<Game::Battle::Fragment*> FragmentManager::CollectFragments() const
{
    std::vector<Game::Battle::Fragment*> out;
    ForEachFragment([&out](Game::Battle::Fragment* fragment) { out.push_back(fragment); });
    return out;
}

void FragmentManager::Update(float dt)
{
    if (dt == 0.0f || m_owner == nullptr)
        return;
    for (Item::ItemObject* item : m_pendingRemovals)
        Item::RemoveItem(m_owner, item);
    m_pendingRemovals.clear();
    ForEachFragment([this](Game::Battle::Fragment* fragment) {
        if (fragment->state == 0)
            m_pendingRemovals.push_back(fragment->GetItem());
    });

    bool enemy = false;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next()) {
        if ((character->flags & Character::kCharacterFlagIsEnemy) != 0) {
            enemy = true;
            walk.End();
            break;
        }
    }
    m_idleCount = enemy ? 0 : m_idleCount + 1;
    if (m_idleCount > kIdleUpdates)
        ForEachFragment([](Game::Battle::Fragment* fragment) {
            if (fragment->state == 5 && fragment->HasModel())
                fragment->state = 4;
        });

    UpdateCalledGhosts();

    m_clock += dt;

    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (m_chainSeen) {
        if (player != nullptr && !player->IsSpecialChainActive()) {
            ForEachFragment([](Game::Battle::Fragment* fragment) {
                if (fragment->GetMode() == kFragmentForced)
                    fragment->expireNow = 1;
            });
            m_chainSeen = false;
        }
    } else if (player != nullptr && player->IsSpecialChainActive()) {
        m_chainSeen = true;
    }
}

void FragmentManager::ReleaseFragments(Character::CharacterObject* character, int32_t joint,
                                       const Math::Vector4& position, int32_t count, bool forced, bool suppressed)
{
    if (character == nullptr)
        return;
    const int32_t kind = character->GetType();
    const int32_t type = ResolveHitReleaseType(kind, forced, suppressed, character->fragmentType,
                                               Kind57Holds94(character));
    if (type < 0)
        return;
    const FragmentSpawnDesc* templateDesc = nullptr;
    WalkOwnFragments(m_owner, [&](Game::Battle::Fragment* fragment) {
        if (fragment->GetSource() != character || fragment->GetMode() != type)
            return true;
        templateDesc = &fragment->GetParam();
        return false;
    });
    int32_t pattern = PickReleasePattern(kind, type);
    if (templateDesc != nullptr)
        pattern = templateDesc->controlKind;
    const float stay = Battle::GetStayTime(type, kind, forced);
    SpawnFragments(pattern, templateDesc, character, joint, position, ReleaseCountOf(pattern, count), type, stay);
}

void FragmentManager::ReleaseChanceFragments(Character::CharacterObject* character, int32_t joint,
                                             const Math::Vector4& position)
{
    if (character == nullptr || character->GetType() == kNoChanceKindA || character->GetType() == kNoChanceKindB)
        return;
    const int32_t count = DrawChanceCount(GetReleaseChance(character), (character->flags & kFlagBit17) != 0);
    if (count <= 0)
        return;
    const int32_t pattern = Battle::PickRandomPattern();
    SpawnFragments(pattern, nullptr, character, joint, position, count, kFragmentBound, DrawBoundStayTime());
}

void FragmentManager::ReleaseBonusFragments(Character::CharacterObject* character, int32_t joint,
                                            const Math::Vector4& position, int32_t count)
{
    if (character == nullptr || count == 0 || character->GetType() == kNoChanceKindA ||
        character->GetType() == kNoChanceKindB)
        return;
    const int32_t pattern = Battle::PickRandomPattern();
    SpawnFragments(pattern, nullptr, character, joint, position, count, kFragmentBound, DrawBoundStayTime());
}

int32_t FragmentManager::GetBonusFragmentCount(int32_t kind)
{
    return Battle::GetBonusFragmentCount(kind);
}

void FragmentManager::ReleaseBarrier(Character::CharacterObject* character, int32_t joint,
                                     const Math::Vector4& position, int32_t count)
{
    SpawnFragments(kBarrierPattern, nullptr, character, joint, position, count, kFragmentBarrier, -1.0f);
}

void FragmentManager::ReleaseToCharacter(Character::CharacterObject* source, Character::CharacterObject* target,
                                         int32_t sourceJoint, int32_t targetJoint, const Math::Vector4& point)
{
    if (source == nullptr || target == nullptr || source->GetType() == kNoChanceKindA ||
        source->GetType() == kNoChanceKindB)
        return;
    const int32_t count = DrawTransferCount(GetReleaseChance(source), (source->flags & kFlagBit17) != 0);
    if (count <= 0)
        return;
    const int32_t pattern = Battle::PickRandomPattern();
    Math::Matrix44 joint;
    Math::Vector4 world = point;
    if (Character::ReadJointMatrix(Character::ModelOf(*source), sourceJoint, &joint))
        world = Math::Vector4Transform(point, joint);
    const Math::Vector4& base = target->GetWorldMatrix().r[3];
    const Math::Vector4 relative{world.x - base.x, world.y - base.y, world.z - base.z, 1.0f};
    SpawnFragments(pattern, nullptr, target, targetJoint, relative, count, kFragmentBound, DrawBoundStayTime());
}

void FragmentManager::SpawnFragments(int32_t pattern, const FragmentSpawnDesc* templateDesc,
                                     Character::CharacterObject* character, int32_t joint,
                                     const Math::Vector4& position, int32_t count, int32_t type, float stayTime)
{
    if (m_owner == nullptr)
        return;
    // The template lives inside a fragment that this release may outlive in
    // the item list; the spawners read a copy.
    FragmentSpawnDesc copy;
    if (templateDesc != nullptr)
        copy = *templateDesc;
    FragmentSpawnRequest request;
    request.pattern = pattern;
    request.templateDesc = templateDesc != nullptr ? &copy : nullptr;
    request.character = character;
    request.joint = joint;
    request.position = position;
    request.count = count;
    request.type = type;
    request.stayTime = stayTime;
    OwnerSink sink(m_owner);
    Battle::SpawnFragments(request, &sink);
}

float FragmentManager::GetReleaseChance(const Character::CharacterObject* character)
{
    if (character == nullptr)
        return 0.0f;
    return Battle::GetReleaseChance(static_cast<float>(character->hitPoints),
                                    static_cast<float>(character->maxHitPoints), ModeSeconds(character));
}

float FragmentManager::GetStayTime(int32_t type, int32_t kind, bool forced)
{
    return Battle::GetStayTime(type, kind, forced);
}

int32_t FragmentManager::PickRandomPattern()
{
    return Battle::PickRandomPattern();
}

int32_t FragmentManager::PickRandomJoint(const Character::CharacterObject* character, int32_t excluded)
{
    if (character == nullptr)
        return -1;
    const Graphics::ModelReference model = Character::ModelOf(*character);
    int16_t map[kPickJointLimit];
    for (int32_t id = 0; id < kPickJointLimit; ++id)
        map[id] = static_cast<int16_t>(Character::FindModelJoint(model, id));
    return Battle::PickRandomJoint(map, kPickJointLimit, excluded);
}

float FragmentManager::GetYawTowardsPlayer(const Math::Vector4& point)
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return 0.0f;
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    return std::atan2(at.x - point.x, at.z - point.z);
}

uint32_t FragmentManager::CountFragmentsOf(const Character::CharacterObject* character) const
{
    uint32_t count = 0;
    ForEachFragment([&](const Game::Battle::Fragment* fragment) { count += fragment->GetSource() == character ? 1 : 0; });
    return count;
}

uint32_t FragmentManager::CountFragmentsOfType(const Character::CharacterObject* character, int32_t type) const
{
    uint32_t count = 0;
    ForEachFragment([&](const Game::Battle::Fragment* fragment) {
        count += fragment->GetSource() == character && fragment->GetMode() == type ? 1 : 0;
    });
    return count;
}

void FragmentManager::RetargetFragments(const Character::CharacterObject* character, int32_t type, int32_t joint,
                                        float value)
{
    ForEachFragment([&](Game::Battle::Fragment* fragment) {
        if (fragment->GetSource() == character && fragment->GetMode() == type) {
            fragment->SetTargetJoint(joint);
            fragment->SetControlTimer(value);
        }
    });
}

bool FragmentManager::HasBoundFragment() const
{
    bool found = false;
    WalkOwnFragments(m_owner, [&found](const Game::Battle::Fragment* fragment) {
        found = fragment->GetMode() == kFragmentBound;
        return !found;
    });
    return found;
}

int32_t FragmentManager::RegisterFragmentEffect(int32_t handle)
{
    m_effectHandles.push_back(handle);
    return static_cast<int32_t>(m_effectHandles.size());
}

void FragmentManager::UnregisterFragmentEffect(int32_t handle)
{
    m_effectHandles.erase(std::remove(m_effectHandles.begin(), m_effectHandles.end(), handle), m_effectHandles.end());
}

bool FragmentManager::IsFragmentEffect(int32_t handle) const
{
    return std::find(m_effectHandles.begin(), m_effectHandles.end(), handle) != m_effectHandles.end();
}

namespace {

// The records of the live fragments, filed by id. Effects read them on the
// effect manager's scheduler thread while the fragments change and go on
// the update thread.
struct FragmentRegistry {
    std::mutex lock;
    std::vector<SpiritFragment> records;

    std::vector<SpiritFragment>::iterator Find(int32_t id)
    {
        return std::find_if(records.begin(), records.end(), [id](const SpiritFragment& f) { return f.id == id; });
    }
};

FragmentRegistry& Registry()
{
    static FragmentRegistry registry;
    return registry;
}

}  // namespace

int32_t FragmentManager::NewFragmentId()
{
    // Update thread only, as the fragments that take them.
    static int32_t next = 0;
    next = next >= 0x7FFFFFFF || next < 0 ? 1 : next + 1;
    return next;
}

bool FragmentManager::HasFragment(int32_t id)
{
    FragmentRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.Find(id) != registry.records.end();
}

void FragmentManager::SetFragmentPresent(int32_t id, bool present)
{
    FragmentRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.Find(id);
    if (!present) {
        if (found != registry.records.end())
            registry.records.erase(found);
        return;
    }
    if (found == registry.records.end()) {
        SpiritFragment record;
        record.id = id;
        registry.records.push_back(record);
    }
}

void FragmentManager::PublishFragment(const SpiritFragment& fragment)
{
    FragmentRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.Find(fragment.id);
    if (found != registry.records.end())
        *found = fragment;
    else
        registry.records.push_back(fragment);
}

bool FragmentManager::FindFragment(int32_t id, SpiritFragment* out)
{
    FragmentRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.Find(id);
    if (found == registry.records.end())
        return false;
    *out = *found;
    return true;
}

}  // namespace Game::Battle
