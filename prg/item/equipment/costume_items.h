// Item::AttachCostumeItem: hangs one part of a character's costume on it:
// the part's item (flash light, Finder camera, spiritual light or an
// accessory) made on the allocator, filed under the character and equipped
// on its bone, and the model part the name suffix names hidden.
// Item::AttachCharacterItem is the same rule for any item kind, under a
// number the caller chooses (photo mode's props and costume parts).
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct CostumePart;
namespace Character {
class CharacterObject;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

// Costume part kinds 48-59 and 61-74: accessories, made as items of their own.
bool IsAccessoryKind(int32_t kind);

// The part's item, or null for a kind without item (the part is still
// hidden). The hidden part is the one the model data's name index gives
// for the variant's name plus the suffix; a number outside the character's
// part flags hides nothing.
// `part` is the costume data's record: {item kind, bone, name suffix}.
ItemObject* AttachCostumeItem(const ::CostumePart& part, Character::CharacterObject* character,
                              qmgl::IMemoryAllocator* allocator);

// The item of `kind` made on the allocator and filed under the character
// with the id `number`: a flash light (3) or spiritual light (36) on the
// light hand (21), a Finder camera (33-35) on the camera hand (22), any
// other kind an equipment item at `attachPoint`. The part that `suffix`
// names (at most `suffixCapacity` characters; null or empty: none) is
// hidden as AttachCostumeItem hides it. Null for a null character or when
// memory is short.
ItemObject* AttachCharacterItem(int32_t kind, int32_t attachPoint, int16_t number,
                                Character::CharacterObject* character, const char* suffix, size_t suffixCapacity,
                                qmgl::IMemoryAllocator* allocator);

}  // namespace Item
