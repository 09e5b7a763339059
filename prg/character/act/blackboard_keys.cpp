#include "character/act/blackboard_keys.h"

#include <cstddef>

#include "qmgl/core/math/math_constants.h"
#include "qmx/math/murmur_hash.h"

namespace Act {
namespace {

constexpr uint32_t kKeyCount = BlackboardKeyDescriptor::kKeyCount;
// A packed name has one to five words; the first one's top five bits say how many.
constexpr uint32_t kPackedCountShift = 27;
constexpr uint32_t kPackedMaxWords = 5;

constexpr uint32_t kKeyHashes[kKeyCount] = {
#define QM_BLACKBOARD_KEY(index, name, type, fallback, hash) hash,
#include "character/act/blackboard_key_table.inc"
#undef QM_BLACKBOARD_KEY
};

struct KeyChainWords {
    uint32_t word[kKeyCount];
};

// The table's chain words from the hashes: each home slot heads a chain of
// the keys whose home it is, in table order. The keys are laid out so that
// every home slot holds a key of its own home, which is what keeps chains
// apart; the check below refuses a layout that would merge them.
constexpr KeyChainWords BuildKeyChains()
{
    KeyChainWords chains{};
    for (uint32_t i = 0; i < kKeyCount; ++i)
        chains.word[i] = BlackboardKeyDescriptor::kChainEnd;
    for (uint32_t slot = 0; slot < kKeyCount; ++slot) {
        if (kKeyHashes[slot] % kKeyCount != slot)
            continue;
        chains.word[slot] |= BlackboardKeyDescriptor::kChainStart;
        uint32_t last = slot;
        for (uint32_t i = 0; i < kKeyCount; ++i) {
            if (i == slot || kKeyHashes[i] % kKeyCount != slot)
                continue;
            chains.word[last] = (chains.word[last] & BlackboardKeyDescriptor::kChainStart) | i;
            last = i;
        }
    }
    return chains;
}

constexpr bool EveryHomeSlotHoldsItsOwnKey()
{
    for (uint32_t i = 0; i < kKeyCount; ++i) {
        const uint32_t home = kKeyHashes[i] % kKeyCount;
        if (kKeyHashes[home] % kKeyCount != home)
            return false;
    }
    return true;
}
static_assert(EveryHomeSlotHoldsItsOwnKey(), "a key's home slot must hold a key of that home");

constexpr KeyChainWords kKeyChains = BuildKeyChains();

const int32_t kKeyIntZero = 0;
const int32_t kKeyIntMinusOne = -1;
const float kKeyFloatZero = 0.0f;
const float kKeyFloatMinusOne = -1.0f;
const float kKeyFloatOne = 1.0f;
const bool kKeyBoolFalse = false;
const bool kKeyBoolTrue = true;
const uint32_t kKeyUIntZero = 0;
void* const kKeyPointerNull = nullptr;

BlackboardDefault KeyIntZero() { return {&kKeyIntZero, BlackboardType::Int32}; }
BlackboardDefault KeyIntMinusOne() { return {&kKeyIntMinusOne, BlackboardType::Int32}; }
BlackboardDefault KeyFloatZero() { return {&kKeyFloatZero, BlackboardType::Float}; }
BlackboardDefault KeyFloatMinusOne() { return {&kKeyFloatMinusOne, BlackboardType::Float}; }
BlackboardDefault KeyFloatOne() { return {&kKeyFloatOne, BlackboardType::Float}; }
BlackboardDefault KeyBoolFalse() { return {&kKeyBoolFalse, BlackboardType::Bool}; }
BlackboardDefault KeyBoolTrue() { return {&kKeyBoolTrue, BlackboardType::Bool}; }
BlackboardDefault KeyUIntZero() { return {&kKeyUIntZero, BlackboardType::UInt32}; }
BlackboardDefault KeyPointerNull() { return {&kKeyPointerNull, BlackboardType::Pointer}; }
BlackboardDefault KeyVectorZero() { return {&Math::NullVector4(), BlackboardType::Vector4}; }

}  // namespace

namespace Keys {

#define QM_BLACKBOARD_KEY(index, name, type, fallback, hash) \
    const BlackboardKey<type> name{{kKeyChains.word[index], hash, #name, Key##fallback}};
#include "character/act/blackboard_key_table.inc"
#undef QM_BLACKBOARD_KEY

const BlackboardKey<bool> PlayerNoticeable{
    {BlackboardKeyDescriptor::kChainEnd, 0, "PlayerNoticeable", KeyBoolFalse}};
const BlackboardKey<int32_t> HitObjectType{
    {BlackboardKeyDescriptor::kChainEnd, 0, "HitObjectType", KeyIntMinusOne}};

}  // namespace Keys

namespace {

const BlackboardKeyDescriptor* const kKeyTable[kKeyCount] = {
#define QM_BLACKBOARD_KEY(index, name, type, fallback, hash) &Keys::name,
#include "character/act/blackboard_key_table.inc"
#undef QM_BLACKBOARD_KEY
};

}  // namespace

const BlackboardKeyDescriptor* BlackboardKeyDescriptor::GetByIndex(uint32_t index)
{
    return index < kKeyCount ? kKeyTable[index] : nullptr;
}

const BlackboardKeyDescriptor* BlackboardKeyDescriptor::FindByHash(uint32_t nameHash)
{
    const uint32_t slot = nameHash % kKeyCount;
    const BlackboardKeyDescriptor* home = kKeyTable[slot];
    if ((home->chain & kChainStart) == 0)
        return nullptr;
    if (home->nameHash == nameHash)
        return home;
    // Bounded by the key count, so a damaged chain cannot loop.
    uint32_t next = home->chain & ~kChainStart;
    for (uint32_t steps = 0; next < kKeyCount && steps < kKeyCount; ++steps) {
        const BlackboardKeyDescriptor* key = kKeyTable[next];
        if (key->nameHash == nameHash)
            return key;
        next = key->chain;
    }
    return nullptr;
}

uint32_t BlackboardKeyDescriptor::HashPackedName(const uint32_t* packedName)
{
    uint32_t count = packedName[0] >> kPackedCountShift;
    if (count > kPackedMaxWords)
        count = kPackedMaxWords;
    return qmx::math::MurmurHash2Words(packedName, count, count ^ qmx::math::kMurmurHashSeed);
}

const BlackboardKeyDescriptor* BlackboardKeyDescriptor::FindByName(const uint32_t* packedName)
{
    if (packedName == nullptr)
        return nullptr;
    return FindByHash(HashPackedName(packedName));
}

}  // namespace Act
