#include "game/photo_mode/phenomenon/ghost_phenomenon_rows.h"

namespace Game::PhotoMode {
namespace {

// The time classes of the day.
constexpr int32_t kSmallHoursClass = 0;
constexpr int32_t kDayClass = 1;
constexpr int32_t kEveningClass = 2;
constexpr int32_t kSmallHoursFirstHour = 2;
constexpr int32_t kSmallHoursLastHour = 5;
constexpr int32_t kDayLastHour = 17;

constexpr int32_t kMinutesPerHour = 60;
// The special time windows: ten minutes around 02:00, 06:00 and 18:00.
struct TimeWindow {
    int32_t firstMinute;
    int32_t lastMinute;
    int32_t code;
};
constexpr TimeWindow kTimeWindows[] = {{115, 125, 3}, {355, 365, 4}, {1075, 1085, 5}};
constexpr int32_t kNoTimeCode = -1;

// A normal row without a box.
constexpr PhenomenonRow NormalPhenomenon(int32_t timeClass, int32_t entryKind, const char* name)
{
    return {kAnyPhenomenonValue, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, timeClass, entryKind, 0, name};
}

constexpr PhenomenonRow kPhenomenonRows[kPhenomenonRowCount] = {
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonHandPrint, nullptr),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S0"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S1"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S4"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S9"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S10"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S12"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S18"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S19"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S20"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S22"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S27"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S28"),
    NormalPhenomenon(kAnyPhenomenonValue, kPhenomenonPicture, "S29"),
    NormalPhenomenon(kSmallHoursClass, kPhenomenonPicture, "S2"),
    NormalPhenomenon(kSmallHoursClass, kPhenomenonPicture, "S23"),
    NormalPhenomenon(kSmallHoursClass, kPhenomenonPicture, "S24"),
    NormalPhenomenon(kDayClass, kPhenomenonPicture, "S3"),
    NormalPhenomenon(kDayClass, kPhenomenonPicture, "S11"),
    NormalPhenomenon(kDayClass, kPhenomenonPicture, "S21"),
    NormalPhenomenon(kEveningClass, kPhenomenonPicture, "S5"),
    NormalPhenomenon(kEveningClass, kPhenomenonPicture, "S13"),
    NormalPhenomenon(kEveningClass, kPhenomenonPicture, "S14"),
};

constexpr SpecialPhenomenonRow TimedPhenomenon(int32_t code, const char* name)
{
    return {kSpecialTime, kAnyPhenomenonValue, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, code, 0, name, 0, 0};
}

// The place rows name no stage: they match on every stage.
constexpr SpecialPhenomenonRow PlacePhenomenon(const char* name, int32_t room, float x, float y, float z, float w, float h,
                                     float d)
{
    return {kSpecialPlace, kAnyPhenomenonValue, {x, y, z}, {w, h, d}, kAnyPhenomenonValue, 0, name, room, 0};
}

// The time rows come first: inside a time window its picture shows
// wherever the player stands.
constexpr SpecialPhenomenonRow kSpecialRows[kSpecialPhenomenonRowCount] = {
    TimedPhenomenon(3, "S31"),
    TimedPhenomenon(4, "S30"),
    TimedPhenomenon(5, "S31"),
    PlacePhenomenon("S6", 8, 4019, 646, 3109, 1889, 100, 1221),
    PlacePhenomenon("S7", 3, -795, 625, 3351, 2092, 100, 1043),
    PlacePhenomenon("S8", 11, -1939, 1620, -5883, 1512, 100, 630),
    PlacePhenomenon("S15", 13, -807, -20, -4992, 2041, 100, 631),
    PlacePhenomenon("S16", 13, -800, -20, -10929, 1329, 100, 1084),
    PlacePhenomenon("S17", 17, 5111, 140, 5835, 777, 100, 751),
    PlacePhenomenon("S25", 22, -102, -10, -2196, 576, 100, 632),
    PlacePhenomenon("S26", 16, -1399, -100, -5306, 3209, 200, 3754),
    PlacePhenomenon("S6", 12, 11127, -70, 1794, 3920, 100, 2102),
    PlacePhenomenon("S7", 15, -3319, -555, -6115, 1473, 100, 1455),
    PlacePhenomenon("S8", 15, -939, -515, -3780, 1618, 100, 970),
    PlacePhenomenon("S15", 23, -265, -20, -2616, 525, 100, 951),
    PlacePhenomenon("S16", 1, -53, 25, 1771, 591, 100, 604),
    PlacePhenomenon("S17", 13, -1776, 75, -6398, 552, 100, 430),
    PlacePhenomenon("S25", 18, -210, 39, -1422, 424, 100, 424),
    PlacePhenomenon("S26", 13, -5915, 100, -3547, 667, 100, 556),
};

}  // namespace

const PhenomenonRow* GetPhenomenonRows() { return kPhenomenonRows; }

const SpecialPhenomenonRow* GetSpecialPhenomenonRows() { return kSpecialRows; }

int32_t GetPhenomenonTimeClass(int32_t hour)
{
    if (hour >= kSmallHoursFirstHour && hour <= kSmallHoursLastHour)
        return kSmallHoursClass;
    if (hour > kSmallHoursLastHour && hour <= kDayLastHour)
        return kDayClass;
    return kEveningClass;
}

int32_t GetPhenomenonTimeCode(int32_t hour, int32_t minute)
{
    const int32_t ofDay = hour * kMinutesPerHour + minute;
    for (const TimeWindow& window : kTimeWindows)
        if (ofDay >= window.firstMinute && ofDay <= window.lastMinute)
            return window.code;
    return kNoTimeCode;
}

bool IsInPhenomenonBox(const float corner[3], const float extent[3], float x, float y, float z)
{
    const float point[3] = {x, y, z};
    for (int32_t axis = 0; axis < 3; ++axis)
        if (!(point[axis] >= corner[axis] && point[axis] <= corner[axis] + extent[axis]))
            return false;
    return true;
}

bool HasPhenomenonBox(const float extent[3])
{
    return extent[0] > 0.0f && extent[1] > 0.0f && extent[2] > 0.0f;
}

}  // namespace Game::PhotoMode
