// Game::Direction::PhotoEventDataManager: the photo event table by event id
// and by the act id of the character action that carries the event. The
// in-game scene builds the maps when it sets up and the photo phase manager
// empties them when the scene goes; FindEntry never fails (the table's
// first record stands in for an unknown or unbuilt id), FindEntryByAct
// answers null then.
//
// Map nodes come from the game arena. Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "game/direction/after_photo_tables.h"
#include "system/memory/byte_allocator.h"

namespace Game::Direction {

class PhotoEventDataManager {
public:
    using Map = std::map<int32_t, const PhotoEventRecord*, std::less<int32_t>,
                         System::arena_allocator<std::pair<const int32_t, const PhotoEventRecord*>,
                                                 System::get_game_allocator>>;

    // Created on first use with both maps empty.
    static PhotoEventDataManager* GetInstance();

    void Build();
    void Clear();
    const PhotoEventRecord* FindEntry(int32_t eventId) const;
    const PhotoEventRecord* FindEntryByAct(int32_t actId) const;

private:
    Map m_byEvent;
    Map m_byAct;
};

}  // namespace Game::Direction
