// Item::AttachCostumeItem: hangs one part of a character's costume on it:
// the part's item (flash light, Finder camera, spiritual light or an
// accessory) made on the allocator, filed under the character and equipped
// on its bone, and the model part the name suffix names hidden.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

// One costume part: {item kind, bone, model part name suffix}.
struct CostumePart {
    int32_t itemKind = 0;
    int32_t bone = 0;
    const char* suffix = "";
};

// The part's item, or null for a kind without item (the part is still
// hidden). The hidden part is the one the model data's name index gives
// for the variant's name plus the suffix; a number outside the character's
// part flags hides nothing.
ItemObject* AttachCostumeItem(const CostumePart& part, Character::CharacterObject* character,
                              qmgl::IMemoryAllocator* allocator);

}  // namespace Item
