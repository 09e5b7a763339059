#include "game/photo_mode/characters/photo_mode_visibility_table.h"

#include <algorithm>

namespace Game::PhotoMode {
namespace {

constexpr float kHide20 = 0.34906584f;  // 20 degrees
constexpr float kHide10 = 0.17453292f;  // 10 degrees

constexpr VisibilityRow kRows[kVisibilityRowCount] = {
    {480, kHide20, 1.2653637f}, {483, kHide20, 1.2653637f}, {484, kHide20, 1.2653637f},
    {486, kHide20, 1.2653637f}, {492, kHide10, 1.6580628f}, {495, kHide20, 1.2653637f},
    {496, kHide20, 1.2653637f}, {497, kHide20, 1.2653637f}, {498, kHide20, 1.2653637f},
    {578, kHide20, 1.2653637f}, {580, kHide20, 1.2653637f}, {587, kHide20, 1.2653637f},
    {590, kHide20, 0.87266463f}, {591, kHide20, 0.87266463f}, {596, kHide20, 1.134464f},
    {597, kHide20, 1.134464f},  {613, kHide20, 1.1780972f}, {615, kHide20, 0.87266463f},
    {617, kHide20, 0.87266463f}, {618, kHide20, 0.87266463f}, {619, kHide20, 0.5235988f},
    {620, kHide20, 1.2653637f}, {623, kHide20, 0.87266463f}, {626, kHide20, 1.134464f},
    {627, kHide20, 1.4835298f}, {628, kHide20, 1.3962634f}, {629, kHide20, 1.3962634f},
    {630, kHide20, 0.87266463f}, {631, kHide20, 0.87266463f}, {632, kHide20, 0.87266463f},
    {633, kHide20, 0.87266463f}, {634, kHide20, 0.87266463f},
};

}  // namespace

const VisibilityRow* FindVisibilityRow(int32_t characterId)
{
    const VisibilityRow* end = kRows + kVisibilityRowCount;
    const VisibilityRow* row = std::lower_bound(
        kRows, end, characterId, [](const VisibilityRow& r, int32_t id) { return r.characterId < id; });
    return row != end && row->characterId == characterId ? row : nullptr;
}

}  // namespace Game::PhotoMode
