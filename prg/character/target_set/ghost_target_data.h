// Game::Battle::GhostTargetData: the constant table of the parts the Finder
// can aim at on each character kind, and the numbered layouts (part lists)
// a kind's target set is built from. A kind without a row uses the default
// row, as does every set after Setup.
//
// Thread rules: the table is constant; any thread may read it.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Battle {

struct TargetPart {
    int32_t joint;
    float weight;
    float viewHalfAngle;  // radians around the facing; >= pi: always, <= 0: never
    Math::Vector4 offset;  // aim point in the joint's frame
    Math::Vector4 facing;
};

struct TargetLayoutEntry {
    int32_t partIndex;
    uint8_t primary;
    int32_t reactionCode;     // -1: none
    int32_t altReactionCode;  // -1: none
};

struct TargetLayout {
    const TargetLayoutEntry* entries;
    int32_t entryCount;
};

struct GhostTargetRow {
    int32_t kind;
    const TargetLayout* layouts;
    int32_t layoutCount;
    const TargetPart* parts;
    int32_t partCount;
};

class GhostTargetData {
public:
    static GhostTargetData* GetInstance();
    // The kind's row, else the default row; never null.
    const GhostTargetRow* FindRow(int32_t kind) const;
    const GhostTargetRow* GetDefaultRow() const;
};

}  // namespace Game::Battle
