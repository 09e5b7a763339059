// The photo-mode limit rows the game's data is known to hold. Rooms beyond
// these keep the photo-mode camera's own defaults.
#include "game/photo_mode/photo_mode_limit_data.h"

namespace Game::PhotoMode {
namespace {

constexpr LimitRow kStageHeight[] = {{2, 90}, {1, 90}};
constexpr LimitRow kStageDoorHeight[] = {{3, 35}, {4, 35}};
constexpr LimitRow kStageSettingE[] = {{14, 15}};
// The second row of 1600021 is dropped by Build: the first wins.
constexpr LimitRow kRoomHeight[] = {{300003, 30}, {1100000, 180}, {1700015, -10}, {2500000, 110},
                                    {1600021, 60}, {1600021, 100}};
constexpr LimitRow kRoomDepth[] = {{600000, 30}, {700003, -50}, {1100015, -60}, {1300047, 0}, {1800017, -40}};
constexpr LimitRow kRoomDistance[] = {{101000, 250}, {302001, 320}, {1502028, 400}, {2200000, 200}};
constexpr LimitRow kRoomCircle[] = {{300003, 370}, {1200007, 700}, {1800018, 1150}, {2300011, 170}};
constexpr LimitRow kRoomSettingE[] = {{800005, 5},   {1500003, 10}, {1500008, 10}, {1500009, 10},
                                      {1501007, 10}, {1501026, 10}, {1502020, 10}};
constexpr LimitRow kRoomSettingF[] = {{100000, 7.5f}, {1301001, 6}, {1501008, 10}, {1502002, 12.5f},
                                      {2300011, 7.5f}, {2300011, 7.5f}};
constexpr LimitRow kRoomRefused[] = {{1100007, 0}, {1100006, 0}, {1200000, 0}, {1400000, 0}, {1400001, 0},
                                     {1400002, 0}, {1400003, 0}, {1400004, 0}, {1400005, 0}, {1400006, 0},
                                     {1400007, 0}, {1400008, 0}, {1400009, 0}, {1400010, 0}, {1400011, 0},
                                     {1501007, 0}, {1501026, 0}};
constexpr NamedLimitRow kNamed[] = {
    {"set-SOBJ-CBCAR_02_door-01_Instance", 77.5f},
    {"set-SOBJ-CBCAR_02_gmmickcurtain-01_Instance", 120},
    {"set-SOBJ-KOYAS_01_keydoor01_Instance", 77.5f},
    {"set-SOBJ-KOYAS_01_keydoor02_Instance", 77.5f},
};

template <size_t N>
constexpr LimitTable Table(const LimitRow (&rows)[N])
{
    return {rows, N};
}

const PhotoModeLimitTables kShipped = {
    {Table(kStageHeight), Table(kStageDoorHeight), Table(kStageSettingE)},
    {Table(kRoomHeight), Table(kRoomDepth), Table(kRoomDistance), Table(kRoomCircle), Table(kRoomSettingE),
     Table(kRoomSettingF), Table(kRoomRefused)},
    kNamed,
    sizeof kNamed / sizeof kNamed[0],
};

}  // namespace

const PhotoModeLimitTables& GetShippedLimitTables()
{
    return kShipped;
}

}  // namespace Game::PhotoMode
