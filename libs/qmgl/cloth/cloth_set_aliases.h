// The names other parts of the game use for cloth set operations, as thin
// forwards to the set's own operations.
#pragma once
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"

namespace qmgl::ClothSetAliases {

inline void AddCollision(CClothSet* set, const uint8_t* source, IModelAttachment* attachment)
{
    set->AddCollisionShape(source, attachment);
}

// Drops the shapes that follow `attachment`.
inline void SetCollision(CClothSet* set, IModelAttachment* attachment)
{
    set->RemoveCollisionShapesOf(attachment);
}

inline void SetGroupEntryFlag(CClothSet* set, int32_t groupId, int32_t enabled)
{
    set->SetCollisionGroupEnabled(groupId, enabled);
}

// Holding the parts is what stops their simulation following the root.
inline void SetSimulationEnabled(CClothSet* set, int enabled)
{
    set->SetHold(enabled);
}

// Flips part flag bit 2, which is the teleport check.
inline void SetSuspended(CClothSet* set, bool on)
{
    set->EnableTeleportCheck(on);
}

}  // namespace qmgl::ClothSetAliases
