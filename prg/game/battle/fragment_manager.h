// Game::Battle::FragmentManager: owns every live spirit fragment (items of a
// private owner character of kind 77), decides how many fragments a release
// makes and in which pattern, moves fragments on to another ghost when one is
// released, retires finished fragments one update late, and answers counts
// for the behaviour trees and the Finder.
//
// Every random number is one draw of qmx::math::RandomFloat.
//
// Thread rules: update thread only, no locking; the character release event
// arrives on the same thread. The fragment record registry (HasFragment to
// FindFragment) is the exception: it takes its own lock, since the effects
// read it on the effect manager's scheduler thread.
#pragma once
#include <cstdint>
#include <vector>

#include "character/character_events.h"
#include "character/character_handle.h"
#include "system/typed_event_handler.h"
#include "game/battle/fragment_spawners.h"

namespace Item {
class ItemObject;
}  // namespace Item
namespace qmgl {
class IMemoryAllocator;
}

namespace Game::Battle {

class Fragment;
class FragmentManager;

// A spirit fragment as the effects that follow one read it: its id and
// where it is, its state (0-8), its variant (1: the second look) and the
// ghost it came from (the key's type is the ghost's character type).
struct SpiritFragment {
    int32_t id = -1;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t state = 1;
    int32_t variant = 0;
    bool hasOwnerGhost = false;
    // The owner ghost's character key.
    struct GhostKey {
        int32_t type = 0;
        int16_t category = 1;
        uint16_t id = 0;
    } ownerGhost;
};

class FragmentCharacterEventManager final : public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    explicit FragmentCharacterEventManager(FragmentManager* manager) : m_manager(manager) {}
    ~FragmentCharacterEventManager() override = default;
    // A released enemy (flags 0x210) hands its fragments to another enemy.
    void Handle(const Character::CharacterReleaseEvent& event) override;

private:
    FragmentManager* m_manager;
};

class FragmentManager {
public:
    // The owner character's kind.
    static constexpr int32_t kOwnerKind = 77;
    // Updates without an enemy after which gathered fragments let go.
    static constexpr int32_t kIdleUpdates = 15;

    FragmentManager();
    ~FragmentManager();
    FragmentManager(const FragmentManager&) = delete;
    FragmentManager& operator=(const FragmentManager&) = delete;

    static FragmentManager* GetInstance();

    // A new owner (the old one destroyed); play starts.
    void Start();
    // Every fragment released, the owner destroyed; play ends.
    void Stop();
    void Update(float dt);
    bool HasOwner() const { return m_owner != nullptr; }
    Character::CharacterObject* GetOwner() const { return m_owner; }
    float GetClock() const { return m_clock; }

    // The release after a Finder hit at the joint's position.
    void ReleaseFragments(Character::CharacterObject* character, int32_t joint, const Math::Vector4& position,
                          int32_t count, bool forced, bool suppressed);
    void ReleaseChanceFragments(Character::CharacterObject* character, int32_t joint, const Math::Vector4& position);
    void ReleaseBonusFragments(Character::CharacterObject* character, int32_t joint, const Math::Vector4& position,
                               int32_t count);
    static int32_t GetBonusFragmentCount(int32_t kind);
    void ReleaseBarrier(Character::CharacterObject* character, int32_t joint, const Math::Vector4& position,
                        int32_t count);
    void ReleaseToCharacter(Character::CharacterObject* source, Character::CharacterObject* target,
                            int32_t sourceJoint, int32_t targetJoint, const Math::Vector4& point);
    // Creates the fragments of one release by pattern (0..13).
    void SpawnFragments(int32_t pattern, const FragmentSpawnDesc* templateDesc, Character::CharacterObject* character,
                        int32_t joint, const Math::Vector4& position, int32_t count, int32_t type, float stayTime);

    // 0 for a null character.
    static float GetReleaseChance(const Character::CharacterObject* character);
    static float GetStayTime(int32_t type, int32_t kind, bool forced);
    static int32_t PickRandomPattern();
    // A random usable joint of the character's model other than `excluded`.
    static int32_t PickRandomJoint(const Character::CharacterObject* character, int32_t excluded);
    // The yaw from the point towards the player character (0 without one).
    static float GetYawTowardsPlayer(const Math::Vector4& point);

    uint32_t CountFragmentsOf(const Character::CharacterObject* character) const;
    uint32_t CountFragmentsOfType(const Character::CharacterObject* character, int32_t type) const;
    // Every fragment of the source and mode gets the joint and the control
    // timer `value`.
    void RetargetFragments(const Character::CharacterObject* character, int32_t type, int32_t joint, float value);
    bool HasBoundFragment() const;

    // Ghosts called up by lingering fragments (fragment_called_ghosts.cpp).
    // A ghost of kind 40 or 41 near the source (kind 70 calls up 40), with
    // 50 life per fragment bound to it (at least 50); null when no id is
    // free, the source calls up nothing or nothing could be put.
    Character::CharacterObject* SpawnFragmentGhost(Character::CharacterObject* source);
    // For a kind-60 source: a ghost of kind 65 or 66 near the player, by
    // the kinds already alive and the fragments' type; null otherwise.
    Character::CharacterObject* SpawnNearPlayerGhost(Character::CharacterObject* source, int32_t type);
    // Some fragment is bound to the character.
    bool IsSpawnedGhostInUse(const Character::CharacterObject* character) const;
    // The called-up ghosts the manager tracks (kinds 40/41, kinds 65/66).
    Character::CharacterObject* GetSpawnedGhostA() const { return m_spawnedGhostA.character; }
    Character::CharacterObject* GetSpawnedGhostB() const { return m_spawnedGhostB.character; }

    int32_t RegisterFragmentEffect(int32_t handle);
    void UnregisterFragmentEffect(int32_t handle);
    bool IsFragmentEffect(int32_t handle) const;

    // Whether a fragment with the id is alive. Each fragment takes a new id
    // (NewFragmentId) and files its record while it lives.
    static bool HasFragment(int32_t id);
    // A fresh fragment id (never 0 or negative).
    static int32_t NewFragmentId();
    // Marking an id present keeps its filed record (or files a default one
    // with that id); marking it absent drops the record.
    static void SetFragmentPresent(int32_t id, bool present);
    // Files the record under its id, replacing an older one: the fragment
    // calls it whenever its state or position changes.
    static void PublishFragment(const SpiritFragment& fragment);
    // A copy of the record filed under the id; false when none is. Effects
    // keep the id, never the record's address, and copy it every step: the
    // registry's lock makes the copy whole even while the fragment changes
    // or goes on another thread.
    static bool FindFragment(int32_t id, SpiritFragment* out);

    // Calls visit(fragment) for every live fragment of the owner, in filing
    // order, walking the owner's items in place: the Finder asks every
    // frame, so no list is made. The visit must not add or remove items.
    template <typename Visit>
    void ForEachFragment(const Visit& visit) const
    {
        VisitFragments([](Game::Battle::Fragment* fragment, const void* context) { (*static_cast<const Visit*>(context))(fragment); },
                       &visit);
    }
    // The live fragments as a list, for queries outside the frame loop.
    std::vector<Game::Battle::Fragment*> CollectFragments() const;

private:
    using FragmentVisit = void (*)(Game::Battle::Fragment* fragment, const void* context);
    void VisitFragments(FragmentVisit visit, const void* context) const;
    void DestroyOwner();
    // Update step 4: call up or let go the two called ghosts.
    void UpdateCalledGhosts();
    // Puts a ghost of `kind` near `anchor` and binds the lingering
    // fragments of the caller's family to it; `bound` counts them.
    Character::CharacterObject* PutCalledGhost(int32_t kind, const Math::Vector4& anchor, int32_t spawnParameter,
                                               int32_t bindSourceKind, int32_t* bound);

    std::vector<int32_t> m_effectHandles;
    std::vector<Item::ItemObject*> m_pendingRemovals;
    FragmentCharacterEventManager m_events{this};
    Character::CharacterObject* m_owner = nullptr;
    qmgl::IMemoryAllocator* m_ownerArena = nullptr;
    int32_t m_idleCount = 0;
    float m_clock = 0.0f;
    Character::CharacterHandle m_spawnedGhostA;
    Character::CharacterHandle m_spawnedGhostB;
    bool m_chainSeen = false;
};

}  // namespace Game::Battle
