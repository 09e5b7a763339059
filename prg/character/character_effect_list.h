// Character::CharacterEffectList: the effects running on one character. Each
// entry keeps the effect manager's handle, the effect number and an end
// condition on the character's current motion, so that an effect bound to a
// move (a blade trail, a hand glow) ends with the move or at one of its
// frames. The list is the attach target of every effect it starts and is
// updated once per step by the character update.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Character {

struct CharacterKey;
class CharacterObject;

class CharacterEffectList {
public:
    // End modes, against the current motion m and frame f (time x 30).
    enum EndMode : int32_t {
        kEndOffMotionOrAtFrame = 0,  // m is not motion 1, or f reached frame 1
        kEndAtFrame = 1,             // m is motion 1 and f reached frame 1
        kEndOffMotions = 2,          // m is none of the motions
        kEndOnMotionsAtFrame = 3,    // m is one of the motions whose frame is -1 or reached
        kEndNever = 4,               // only when the effect finishes or is stopped
    };
    static constexpr int32_t kMotionCount = 5;
    static constexpr int32_t kNameBytes = 48;
    static constexpr int32_t kDefaultNamedParameter = 65535;

    struct Entry {
        int32_t handle = -1;                // -1: none
        uint32_t number = 0xFFFFFFFFu;      // -1 for effects started by name
        int32_t endMode = kEndNever;
        int32_t motions[kMotionCount] = {-1, -1, -1, -1, -1};
        float frames[kMotionCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
        char name[kNameBytes] = {};         // NUL-terminated; empty for numbered effects
    };

    // The effect set is the one every start passes to the manager.
    CharacterEffectList(const CharacterKey& owner, int32_t effectSet);
    ~CharacterEffectList();
    CharacterEffectList(const CharacterEffectList&) = delete;
    CharacterEffectList& operator=(const CharacterEffectList&) = delete;

    int32_t GetOwnerType() const { return m_ownerType; }
    int16_t GetOwnerCategory() const { return m_ownerCategory; }
    uint16_t GetOwnerId() const { return m_ownerId; }
    int32_t GetResourceInstance() const { return m_effectSet; }
    int32_t GetEffectSet() const { return m_effectSet; }
    int32_t GetValue() const { return m_value; }
    int32_t GetNamedParameter() const { return m_namedParameter; }
    uint8_t GetNamedFlag() const { return m_namedFlag; }
    void SetNamedParameter(int32_t parameter) { m_namedParameter = parameter; }
    void SetNamedFlag(uint8_t flag) { m_namedFlag = flag; }

    // Starts effect `number` from data slot `slot`; the entry is appended
    // even when the manager refuses (handle -1), and the next update drops
    // it. The unique forms do nothing while an entry of the number exists
    // and answer -1 (StartWithMotionsUnique: the existing entry).
    int32_t Start(int32_t slot, uint32_t number, int32_t endMode);
    int32_t StartAlways(int32_t slot, uint32_t number, int32_t endMode);
    Entry* StartWithMotions(int32_t slot, uint32_t number, int32_t endMode, int32_t motion1, int32_t motion2,
                            int32_t motion3);
    Entry* StartWithMotionsUnique(int32_t slot, uint32_t number, int32_t endMode, int32_t motion1, int32_t motion2,
                                  int32_t motion3);
    int32_t StartUntilFrame(int32_t slot, uint32_t number, int32_t endMode, int32_t motion1, float frame1);
    int32_t StartUntilFrameUnique(int32_t slot, uint32_t number, int32_t endMode, int32_t motion1, float frame1);
    // A copy of the entry with a new effect of its number; nothing for a
    // null entry or while the number is present.
    int32_t Restart(int32_t slot, const Entry* entry);
    // A named effect: "_mask" names start as kind 7, else "_HM" names as
    // kind 8, else kind 6; a kind-6 "_bladeblur" trail ends when the
    // character leaves `motionId`, every other named effect only when it
    // finishes. The name is read up to 48 bytes and kept to 47 characters.
    // `attachTarget` is the record the kind is created from (a
    // NamedEffectRequest for the character's own effects).
    void StartNamed(const void* attachTarget, const char* name, int32_t motionId);
    // An effect authored on the character's model: by name with the kind
    // StartNamed chooses (never a trail end), the request being the tool
    // attach record; it ends only when it finishes. The handle or -1.
    int32_t AddModelEffect(const void* request, const char* name);

    // Stop every entry of the number (or name) and remove it.
    void Stop(uint32_t number);
    void StopByName(const char* name);
    // Destroys every effect at once and empties the list (the destructor).
    void DestroyAll();
    bool Has(uint32_t number) const;
    void SetAllVisible(bool visible);

    // Once per step: ends the entries whose condition holds against the
    // character's main animation object, whose effect finished, or that
    // have no effect; the rest keep their order.
    void Update(const CharacterObject* character);
    // The same against a motion number and frame (time x 30).
    void UpdateAt(int32_t motion, float frame);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const Entry* Find(uint32_t number) const;

    // Whether an entry ends against motion m at frame f.
    static bool EndsAt(const Entry& entry, int32_t motion, float frame);

private:
    Entry* Append(int32_t slot, const Entry& entry);
    Entry* FindMutable(uint32_t number);
    void StopAndRemove(size_t index);
    // The log's line of a named effect that started.
    void ReportNamedStart(const Entry& entry, int32_t kind) const;

    int32_t m_ownerType;
    int16_t m_ownerCategory;
    uint16_t m_ownerId;
    int32_t m_value = -1;  // not read by the list
    std::vector<Entry> m_entries;
    int32_t m_effectSet;
    int32_t m_namedParameter = kDefaultNamedParameter;
    uint8_t m_namedFlag = 0;
};

static_assert(sizeof(CharacterEffectList::Entry) == 100, "effect entries are 100 bytes");

}  // namespace Character
