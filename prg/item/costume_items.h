// Item::AttachCostumeItem: hangs one part of a character's costume on it:
// the part's item (flash light, Finder camera, spiritual light or an
// accessory) made on the allocator, filed under the character and equipped
// on its bone, and the model part the name suffix names hidden.
//
// Thread rules: update thread only.
#pragma once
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

// The part's item, or null for a kind without item (the part is still
// hidden). The hidden part is the one the model data's name index gives
// for the variant's name plus the suffix; a number outside the character's
// part flags hides nothing.
// `part` is the costume data's record: {item kind, bone, name suffix}.
ItemObject* AttachCostumeItem(const ::CostumePart& part, Character::CharacterObject* character,
                              qmgl::IMemoryAllocator* allocator);

}  // namespace Item
