// The attachment interface of item objects: the four transform functions
// (position, joint position, world matrix, joint matrix) through which
// effects, sounds and other objects follow an item as they follow a
// character. Every item object the creators make points at it.
//
// An item's joints are those of its model (skeleton-wide joint ids, read
// through the model's operations); an item without a model, or a joint its
// model lacks, answers the item's own world matrix.
//
// Thread rules: the table is constant; its functions read the item and run
// where the item may be read (the update thread, or the effect scheduler
// while the update thread waits for it).
#pragma once

namespace Character {
struct TransformSourceTable;
}

namespace Item {

const Character::TransformSourceTable& GetItemAttachment();

}  // namespace Item
