// Game::SearchObject: the list of things the Finder can search for in this
// step (living enemy characters, hint points, the character that carries
// the ghost target, projectiles in flight), rebuilt once per in-game step
// from the active camera view. Each record holds the target's key, kind,
// three reference positions, its distance from the search origin and its
// signed horizontal angle from the view direction. The filaments, the
// player's search logic, touch mode and the behaviour code read it.
//
// One instance (System::SingletonPtr), made on first use; the static
// accessors reach it. List nodes come from the game arena, 16-byte aligned;
// the list is a ring through a head node made with the first record. A
// rebuild keeps the nodes of the last list as spares and takes them before
// it allocates, so that a steady scene allocates nothing per step; Destroy
// (the in-game scene's teardown, the singleton's end) frees the list, the
// spares and the head. Without a game arena no record is made.
//
// Thread rules: update thread only. The list is valid from one Update to
// the next.
#pragma once
#include <cstdint>

#include "character/character_key.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
class IMemoryAllocator;
}

namespace Game {

// One record of the list.
class SearchTarget {
public:
    int32_t GetKind() const { return kind; }
    float GetDistance() const { return distance; }
    const Character::CharacterKey& GetKey() const { return key; }
    int32_t GetHintId() const { return hintId; }
    // The key, as the effects read it.
    void GetCharacterKey(Character::CharacterKey* out) const { *out = key; }

    // The search object's raise-changed flag when the record was made.
    uint8_t raiseChanged = 0;
    // The target's key; all 0 for a hint point.
    Character::CharacterKey key{0, 0, 0};
    // The hint point's id for kind 2, else -1.
    int32_t hintId = -1;
    int32_t kind = 0;
    Math::Vector4 positions[3];
    // From the search origin to the target position.
    float distance = 0.0f;
    // Radians from the target direction to the view direction.
    float angle = 0.0f;
    // The character's act mode for kind 1; 0 for kinds 2 and 3; 2 for kind 4.
    int32_t extra = 0;
};

// Two keys name the same object.
inline bool IsSameSearchKey(const Character::CharacterKey& a, const Character::CharacterKey& b)
{
    return a.type == b.type && a.category == b.category && a.id == b.id;
}

class SearchObject {
public:
    // Target kinds.
    static constexpr int32_t kTargetGhost = 1;           // an enemy character
    static constexpr int32_t kTargetHint = 2;            // a hint point
    static constexpr int32_t kTargetEventCharacter = 3;  // the ghost-target character
    static constexpr int32_t kTargetItem = 4;            // a projectile in flight

    struct Node {
        Node* next;
        Node* previous;
        SearchTarget record;
    };

    // Walks the list in order; End() is the head.
    class Iterator {
    public:
        explicit Iterator(const Node* node = nullptr) : m_node(node) {}
        const SearchTarget& operator*() const { return m_node->record; }
        const SearchTarget* operator->() const { return &m_node->record; }
        Iterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const Iterator& other) const { return m_node != other.m_node; }
        const Node* GetNode() const { return m_node; }

    private:
        const Node* m_node;
    };

    static SearchObject* GetInstance();

    SearchObject() = default;
    ~SearchObject();
    SearchObject(const SearchObject&) = delete;
    SearchObject& operator=(const SearchObject&) = delete;

    // Rebuilds the list from the view (null: no camera; then the view
    // direction and the eye count as the origin's).
    static void Update(const qmgl::CCamera* view);
    static Iterator Begin();
    static Iterator End();
    // -1 no target; 0 only hint points or the ghost-target character; 1 an
    // enemy character.
    static int32_t GetLevel();
    // A kind-1 record with act mode 2 (combat) / 1 (watch).
    static bool HasBlockingTarget();
    static bool HasActMode1Target();
    static bool HasAlertedTarget() { return HasActMode1Target(); }
    // Markers count as hidden while the flag is set or a photo phase runs.
    static bool IsHidden();
    static bool IsMarkerSuppressed() { return IsHidden(); }
    static void SetHidden(bool hidden);
    // The gates of projectile records and of hint and ghost-target records:
    // closed while an input lock is set or the movie has finished, and in
    // the camera modes that take the view away.
    static bool CanSeeObjectTargets();
    static bool IsSearchActive() { return CanSeeObjectTargets(); }
    static bool CanSeeHintTargets();
    // Empties the list and frees its nodes, the spares and the head.
    static void Destroy();

    // The origin of the last update and the Finder flags it saw.
    static Math::Vector4 GetOrigin();
    static bool IsFinderRaised();
    static bool HasRaiseChanged();

private:
    // Appends a record (its head made on first use); null without memory.
    SearchTarget* Append();
    // Moves the list's records to the spares.
    void Clear();
    // A spare node, else one from the arena; null without memory.
    Node* TakeNode(qmgl::IMemoryAllocator* arena);
    void DestroyList();
    void Rebuild(const qmgl::CCamera* view);

    Math::Vector4 m_origin{0.0f, 0.0f, 0.0f, 1.0f};
    Node* m_head = nullptr;
    // Nodes of earlier lists, chained through `next`; Append takes them first.
    Node* m_spare = nullptr;
    int32_t m_level = -1;
    bool m_hidden = false;
    bool m_finderRaised = false;
    bool m_raiseChanged = false;
};

}  // namespace Game
