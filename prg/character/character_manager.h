// Character::CharacterManager: the registry of every character on stage,
// filed in 16 buckets by key. Creation refuses a key in use; walks visit the
// buckets in index order, the newest character of a bucket first.
//
// This holds what the banks and the ghost manager need of a character: its
// key and the load-set instance it was made with. The global functions work
// on the one manager that Initialize builds (character arena).
//
// Thread rules: update thread only (start-up and teardown aside); no lock.
// Nothing is created or released while a walk runs (that would corrupt the
// bucket chains the walk follows; checked builds assert): walkers that
// release collect first, end the walk, then release (ReleaseCharactersIf).
#pragma once
#include <cstdint>

#include "character/act_link.h"
#include "character/character_events.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

// Identity of a keyed object; characters have category 1.
struct CharacterKey {
    int32_t type = 0;
    int16_t category = 1;
    uint16_t id = 0;
};

class CharacterObject {
public:
    CharacterObject(int32_t type, uint16_t id, int32_t resourceInstance);

    const CharacterKey& GetKey() const { return m_key; }
    int32_t GetType() const { return m_key.type; }
    // The load-set instance the character's resources came from (for the
    // ghosts, the spawn parameter).
    int32_t GetResourceInstance() const { return m_resourceInstance; }
    // Where the character stands (translation in row 3).
    const Math::Matrix44& GetWorldMatrix() const { return m_world; }
    void SetWorldMatrix(const Math::Matrix44& world) { m_world = world; }
    // The character's half of a grasp.
    ActLink& GetActLink() { return m_link; }

private:
    friend class CharacterManager;
    friend class CharacterIteration;

    CharacterKey m_key;
    int32_t m_resourceInstance;
    Math::Matrix44 m_world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ActLink m_link;
    // Next character of the bucket; points at itself while in no bucket.
    CharacterObject* m_bucketNext;
};

// A walk over every character, begun by BeginIteration.
class CharacterIteration {
public:
    // The next character, null at the end (which ends the walk).
    CharacterObject* Next();
    // Ends the walk early; Next does this at the end.
    void End();

private:
    friend class CharacterManager;

    CharacterObject** m_bucket = nullptr;
    CharacterObject** m_bucketEnd = nullptr;
    CharacterObject* m_current = nullptr;
    int32_t* m_iterations = nullptr;
};

class CharacterManager {
public:
    static constexpr int32_t kBucketCount = 16;

    // Builds the global manager over the character arena (replacing one).
    static void Initialize();
    // Destroys every character and the manager.
    static void Shutdown();
    // The global manager, null before Initialize and after Shutdown.
    static CharacterManager* GetInstance();
    // Null for id 0xFFFF, a key in use, no manager or no memory.
    static CharacterObject* CreateCharacter(int32_t type, uint16_t id, int32_t resourceInstance);
    // Unlinks and destroys a character; null or unknown: nothing.
    static void ReleaseCharacter(CharacterObject* character);
    static void ReleaseAll();
    static CharacterObject* Find(int32_t type, uint16_t id);
    // The first id in [first, end) that no character of the type has; end
    // when all are taken (also when first >= end). Ids compare unsigned.
    static uint16_t FindFreeId(int32_t type, uint16_t first, uint16_t end);
    // A walk over every character; with no manager it is empty.
    static CharacterIteration BeginIteration();
    static int64_t GetCount();

    // The bucket of a key: (type + (9*id XOR 9*id >> 11)) & 15.
    static int32_t BucketOf(int32_t type, uint16_t id);

private:
    void RemoveAll();
    // Raises the release event and destroys an unlinked character.
    void DestroyCharacter(CharacterObject* character);

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    CharacterObject* m_buckets[kBucketCount] = {};
    int64_t m_count = 0;
    int32_t m_iterations = 0;
};

// Releases every character for which test(character) holds; returns how
// many. Each one is found by a walk that ends before it is released.
template <class Test>
int32_t ReleaseCharactersIf(Test test)
{
    int32_t released = 0;
    for (;;) {
        CharacterIteration walk = CharacterManager::BeginIteration();
        CharacterObject* found = nullptr;
        for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
            if (test(*c)) {
                found = c;
                break;
            }
        }
        walk.End();
        if (found == nullptr)
            return released;
        CharacterManager::ReleaseCharacter(found);
        ++released;
    }
}

// Shutdown's name in the application's teardown order.
void ReleaseCharacterManager();

}  // namespace Character
