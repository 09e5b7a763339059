// The entry kinds' groupings the touch-mode manager tests against (kinds
// 1-30 of a definition row).
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace Game::Touchmode {

// The second touch action of the input layer.
constexpr int32_t kSecondTouchAction = 16;

constexpr int32_t kDoorKind = 15;
constexpr int32_t kPassUnderKind = 16;

constexpr bool IsKindIn(int32_t kind, int32_t first, int32_t last) { return kind >= first && kind <= last; }

// Kinds that also start on the second touch action: 1, 2, 15, 16, 23-26.
constexpr bool TakesSecondTouchAction(int32_t kind)
{
    return IsKindIn(kind, 1, 2) || kind == kDoorKind || kind == kPassUnderKind || IsKindIn(kind, 23, 26);
}
// Kinds that may start while the player's motion is of kind 2: 15, 16, 23-26.
constexpr bool AllowedInMotion2(int32_t kind)
{
    return kind == kDoorKind || kind == kPassUnderKind || IsKindIn(kind, 23, 26);
}
// Kinds that may start while a search target blocks: 15, 16, 23, 24, 27-30.
constexpr bool AllowedWhileBlocked(int32_t kind)
{
    return kind == kDoorKind || kind == kPassUnderKind || IsKindIn(kind, 23, 24) || IsKindIn(kind, 27, 30);
}
// Kinds that approach through the wide area: 4-15, 27-30.
constexpr bool NeedsApproach(int32_t kind) { return IsKindIn(kind, 4, 15) || IsKindIn(kind, 27, 30); }
// Kinds whose area top counts as seen: 1, 2, 3, 12, 13, 14, 16, 23-26.
constexpr bool SeenByAreaTop(int32_t kind)
{
    return IsKindIn(kind, 1, 3) || IsKindIn(kind, 12, 14) || kind == kPassUnderKind || IsKindIn(kind, 23, 26);
}

// The class of an entry kind (the manager's touchKind): 1-2 give 1, 3-11 2,
// 12-14 3, 15 4, 16 5, 17-19 6, 20-22 7, 23-24 8, 25-26 9, 27-30 10, any
// other 0.
constexpr uint32_t GetTouchKindClass(int32_t kind)
{
    constexpr int32_t kLastKindOfClass[] = {2, 11, 14, 15, 16, 19, 22, 24, 26, 30};
    if (kind < 1)
        return 0;
    for (uint32_t n = 0; n < 10; ++n) {
        if (kind <= kLastKindOfClass[n])
            return n + 1;
    }
    return 0;
}

}  // namespace Game::Touchmode
