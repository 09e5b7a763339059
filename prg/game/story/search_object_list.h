// The search object's list of search targets of the frame, as the filaments
// read it, with its level, its active gate and its marker suppression.
// Until the search object's update builds the list, its owner (or a test)
// sets it here.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::SearchObject {

// Search target kinds.
constexpr int32_t kTargetGhost = 1;
constexpr int32_t kTargetHint = 2;
constexpr int32_t kTargetEventCharacter = 3;
constexpr int32_t kTargetItem = 4;

struct SearchTargetEntry {
    int32_t kind = 0;
    uint64_t handle = 0;
    int32_t id = 0;
    Math::Vector4 points[3];
    float distance = 0.0f;
    float viewAngle = 0.0f;
    int32_t type = 0;
    // Set in a frame in which the Finder was raised or lowered.
    uint8_t reset = 0;
};

// The entries in list order; count 0 when none.
const SearchTargetEntry* GetTargetEntries();
int32_t GetTargetEntryCount();
void SetTargetEntries(const SearchTargetEntry* entries, int32_t count);

// -1 no ghost or hint target, 0 hint targets only, 1 a ghost target.
int32_t GetLevel();
void SetLevel(int32_t level);
bool IsSearchActive();
void SetSearchActive(bool active);
// Markers are suppressed while the search object's flag is set or a photo
// phase is active.
bool IsMarkerSuppressed();
void SetMarkerSuppressed(bool suppressed);

}  // namespace Game::SearchObject
