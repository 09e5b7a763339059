#include "game/story/start_point.h"

#include <array>
#include <cstddef>

namespace Game::Story {
namespace {

using StartPointTable = std::array<StartPoint, kStartPointCount>;

// What every record without data of its own holds: no event, no banks, no
// mission record.
constexpr StartPoint kNeutralStartPoint = {
    {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0, 0, 0u, 0, 0, -1, 0, 0, -1, kNoMissionBankEntry, -1, -1, kMissionKindPlain,
    0, 0};

// Mission 9 and its checkpoint share everything but the first event.
constexpr StartPoint MissionNine(int32_t firstEvent)
{
    StartPoint p = kNeutralStartPoint;
    p.position = {-2686.0f, -536.9f, -2351.3f, 0.0f};
    p.yaw = -2.215f;
    p.secondCharacterBankSet = 5;
    p.firstEvent = firstEvent;
    p.missionFirstEvent = 1809;
    p.playerKind = 2;
    p.characterBankSet = 1;
    p.missionBankEntry = 898;
    p.missionBankSubEntry = 0;
    p.missionRecordIndex = 0;
    p.missionKind = kMissionKindAllRecords;
    return p;
}

// Mission 10, the second: VUD plays it, from the story of the mission set
// after mission 9's, whose start event takes the player into its zone (no
// zone request of its own); its clear shows the result screen.
constexpr StartPoint MissionTen()
{
    StartPoint p = kNeutralStartPoint;
    p.firstEvent = 2009;
    p.missionFirstEvent = 2009;
    p.playerKind = 1;
    p.missionBankEntry = 899;
    p.missionBankSubEntry = 0;
    p.missionRecordIndex = 1;
    p.missionKind = kMissionKindPlain;
    return p;
}

constexpr StartPoint OpeningStart()
{
    StartPoint p = kNeutralStartPoint;
    p.position = {500.0f, 10.0f, 500.0f, 0.0f};
    p.firstEvent = 1665;
    p.missionFirstEvent = 1665;
    p.missionBankEntry = 926;
    return p;
}

constexpr StartPoint ChainedMission()
{
    StartPoint p = kNeutralStartPoint;
    p.position = {272.6f, 28.6f, 1097.1f, 0.0f};
    p.yaw = 1.571f;
    p.firstEvent = 5137;
    p.missionFirstEvent = 5037;
    p.missionKind = kMissionKindChained;
    p.sceneFlag = 1;
    return p;
}

// The static image: the zones are 0 here and filled at start-up.
constexpr StartPointTable MakeBuiltInTable()
{
    StartPointTable table{};
    for (StartPoint& p : table)
        p = kNeutralStartPoint;
    table[0] = OpeningStart();
    table[9] = MissionNine(1909);
    table[10] = MissionTen();
    table[26] = ChainedMission();
    table[64] = MissionNine(1911);
    return table;
}

constexpr StartPointTable kBuiltInTable = MakeBuiltInTable();

struct ZoneFill {
    int32_t first;  // records first .. last
    int32_t last;
    int32_t zone;
    int32_t subZone;
};

// The zones of the records this build knows; the others keep zone 0.
constexpr ZoneFill kZoneFills[] = {
    {0, 0, 1, 1}, {9, 9, 15, 0}, {10, 10, 3, 2}, {13, 13, 1, 0}, {31, 31, 18, 0}, {67, 71, 3, 2},
};

StartPointTable g_startPoints = kBuiltInTable;
int32_t g_playerKindOverride = 0;

}  // namespace

const StartPoint* GetStartPoint(int32_t index)
{
    // Every index outside the table, not only -1, has no record.
    if (index < 0 || index >= kStartPointCount)
        return nullptr;
    return &g_startPoints[static_cast<size_t>(index)];
}

void InitializeStartPoints()
{
    g_startPoints = kBuiltInTable;
    for (const ZoneFill& fill : kZoneFills) {
        for (int32_t i = fill.first; i <= fill.last && i < kEndStartPoint; ++i) {
            g_startPoints[static_cast<size_t>(i)].zone = fill.zone;
            g_startPoints[static_cast<size_t>(i)].subZone = fill.subZone;
        }
    }
}

bool SetStartPointRecord(int32_t index, const StartPoint& record)
{
    if (index < 0 || index >= kStartPointCount)
        return false;
    g_startPoints[static_cast<size_t>(index)] = record;
    return true;
}

int32_t GetFreshStartEventId(const StartPoint& point, int32_t base)
{
    return point.firstEvent + base - point.missionFirstEvent;
}

void SetPlayerKindOverride(int32_t kind) { g_playerKindOverride = kind; }

int32_t GetPlayerKindOverride() { return g_playerKindOverride; }

int32_t ResolvePlayerKind(const StartPoint& point)
{
    if (point.playerKind != kPlayerKindFromOverride)
        return point.playerKind;
    return g_playerKindOverride == kPlayerKindFromOverride ? 0 : g_playerKindOverride;
}

}  // namespace Game::Story
