// Start-point records for tests: a record built on the neutral end record
// with the fields a test names, and a scope that puts one record into the
// start-point table and the previous one back when it ends.
#pragma once
#include <cstdint>

#include "game/story/start_point.h"

namespace testsupport {

// The end record (neutral) with the three fields the layouts and items read.
inline Game::Story::StartPoint MissionStartPoint(int32_t playerKind, int32_t missionBankEntry,
                                                 int32_t missionRecordIndex)
{
    Game::Story::StartPoint p = *Game::Story::GetStartPoint(Game::Story::kEndStartPoint);
    p.playerKind = playerKind;
    p.missionBankEntry = missionBankEntry;
    p.missionRecordIndex = missionRecordIndex;
    return p;
}

class ScopedStartPoint {
public:
    ScopedStartPoint(int32_t index, const Game::Story::StartPoint& record)
        : m_index(index), m_saved(*Game::Story::GetStartPoint(index))
    {
        Game::Story::SetStartPointRecord(index, record);
    }
    ~ScopedStartPoint() { Game::Story::SetStartPointRecord(m_index, m_saved); }
    ScopedStartPoint(const ScopedStartPoint&) = delete;
    ScopedStartPoint& operator=(const ScopedStartPoint&) = delete;

private:
    int32_t m_index;
    Game::Story::StartPoint m_saved;
};

}  // namespace testsupport
