// Game::Buddy::BuddyState: the companion's record in the save image (96
// bytes at game-data offset 352), and the two functions that fill it from
// the companion and apply it back.
//
// Layout (little-endian): 0 int32 always 1; 4 byte valid; 8 int32 character
// type; 12 int32 state word; 16 four floats position (world translation
// row); 32 float yaw (Character::ForwardYaw); 36 int32 hit
// points; 40 int32 maximum hit points; 44 float wetness; 48 float drying
// rate; 52 byte soaked; 56 40 bytes of zeros. Padding bytes are zero.
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::Buddy {

struct BuddyState {
    int32_t one = 1;
    uint8_t valid = 0;
    uint8_t padding5[3] = {};
    int32_t characterType = 2;
    int32_t stateWord = 0;
    float position[4] = {};
    float yaw = 0.0f;
    int32_t hitPoints = 0;
    int32_t maxHitPoints = 0;
    float wetness = 0.0f;
    float dryingRate = 0.0f;
    uint8_t soaked = 0;
    uint8_t padding53[3] = {};
    uint8_t reserved[40] = {};
};
static_assert(sizeof(BuddyState) == 96, "the save image's companion record");
static_assert(offsetof(BuddyState, characterType) == 8 && offsetof(BuddyState, position) == 16 &&
                  offsetof(BuddyState, yaw) == 32 && offsetof(BuddyState, wetness) == 44 &&
                  offsetof(BuddyState, soaked) == 52 && offsetof(BuddyState, reserved) == 56,
              "offsets of the save image's companion record");

// Where the record lives in the save image's game data.
constexpr size_t kBuddyStateOffset = 352;

// The default record (no companion), or the companion's when her work is
// a BuddyWork. Nothing for a null record.
void SaveBuddyState(BuddyState* record);
// Applies a valid record to the companion's work. Nothing for a null or
// invalid record or without a companion work; a record whose type lies
// outside 0-79, or whose position, yaw, wetness or drying rate is not
// finite, or whose drying rate is negative, counts as invalid.
void LoadBuddyState(const BuddyState* record);

}  // namespace Game::Buddy
