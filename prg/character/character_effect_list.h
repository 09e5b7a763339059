// Character::CharacterEffectList: the effects running on one character,
// filed under the character's key and resource instance (the effect data
// is chosen by the instance).
#pragma once
#include <cstdint>

namespace Character {

struct CharacterKey;

class CharacterEffectList {
public:
    CharacterEffectList(const CharacterKey& owner, int32_t resourceInstance);
    CharacterEffectList(const CharacterEffectList&) = delete;
    CharacterEffectList& operator=(const CharacterEffectList&) = delete;

    int32_t GetOwnerType() const { return m_ownerType; }
    uint16_t GetOwnerId() const { return m_ownerId; }
    int32_t GetResourceInstance() const { return m_resourceInstance; }

private:
    int32_t m_ownerType;
    uint16_t m_ownerId;
    int32_t m_resourceInstance;
};

}  // namespace Character
