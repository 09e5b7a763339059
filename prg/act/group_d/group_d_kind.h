// Group D's twelve kinds, one builder and one set of name lists each
// (group_d_lists.h).
//
// Immutable declarations; any thread.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupD {

// The kinds, one builder each.
enum class Kind : int32_t {
    kShiragiku,
    kBoyK,
    kGirlK,
    kGirlG,
    kDoll,
    kKasaWoman,
    kTallWoman,
    kOuse,
    kOuse2,
    kShadow,
    kHakamoriStaff,
    kShutInBox,
};
constexpr int32_t kKindCount = 12;

}  // namespace CharacterAct::GroupD
