// Builds the search object's list of search targets for a test, entry by
// entry (kind, handle, id, three reference points, distance, type, reset
// flag), and installs it.
//
// Header-only, for the game's test program.
#pragma once
#include <cstddef>
#include <vector>

#include "game/story/search_object_list.h"

namespace testsupport {

class SearchTargetBuilder {
public:
    SearchTargetBuilder& Add(int32_t kind, uint64_t handle, int32_t id, const Math::Vector4& point, float distance,
                             int32_t type = 0, uint8_t reset = 0)
    {
        return Add(kind, handle, id, {point, point, point}, distance, type, reset);
    }
    SearchTargetBuilder& Add(int32_t kind, uint64_t handle, int32_t id, const std::vector<Math::Vector4>& points,
                             float distance, int32_t type = 0, uint8_t reset = 0)
    {
        Game::SearchObject::SearchTargetEntry entry;
        entry.kind = kind;
        entry.handle = handle;
        entry.id = id;
        for (size_t i = 0; i < 3 && i < points.size(); ++i)
            entry.points[i] = points[i];
        entry.distance = distance;
        entry.type = type;
        entry.reset = reset;
        m_entries.push_back(entry);
        return *this;
    }
    void Install() const
    {
        Game::SearchObject::SetTargetEntries(m_entries.data(), static_cast<int32_t>(m_entries.size()));
    }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Game::SearchObject::SearchTargetEntry> m_entries;
};

// The list emptied and the search object's answers back to their defaults.
inline void ResetSearchObjectList()
{
    Game::SearchObject::SetTargetEntries(nullptr, 0);
    Game::SearchObject::SetLevel(-1);
    Game::SearchObject::SetSearchActive(true);
    Game::SearchObject::SetMarkerSuppressed(false);
}

}  // namespace testsupport
