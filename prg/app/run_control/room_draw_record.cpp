// The models drawn per frame in each room of a run.
#include "app/run_control/room_draw_record.h"

#include <algorithm>

#include "graphics/frame/drawn_model_tally.h"

namespace Game {
namespace {

static_assert(Graphics::kDrawnModelListCount == 5, "one figure per list");

// The lists' names in the lines, in list order.
const char* const kRoomListNames[] = {"character g-buffer", "stage g-buffer", "shadow casters", "ghosts", "forward"};

}  // namespace

void RoomDrawRecord::Add(int32_t room, const Graphics::DrawnModelTally& tally)
{
    auto at = std::find_if(m_rooms.begin(), m_rooms.end(), [room](const Room& r) { return r.tag == room; });
    if (at == m_rooms.end()) {
        m_rooms.push_back(Room{});
        at = m_rooms.end() - 1;
        at->tag = room;
    }
    ++at->frames;
    for (int32_t list = 0; list < kLists; ++list) {
        const uint32_t count = tally.Count(static_cast<Graphics::DrawnModelList>(list));
        Figure& figure = at->lists[list];
        figure.total += count;
        figure.fewest = std::min(figure.fewest, count);
        figure.most = std::max(figure.most, count);
    }
}

void RoomDrawRecord::Write(std::FILE* out) const
{
    for (const Room& room : m_rooms) {
        std::fprintf(out, "stats: room %d: frames %llu; models per frame:", room.tag,
                     static_cast<unsigned long long>(room.frames));
        for (int32_t list = 0; list < kLists; ++list) {
            const Figure& figure = room.lists[list];
            std::fprintf(out, "%s %s mean %.2f, fewest %u, most %u", list == 0 ? "" : ";", kRoomListNames[list],
                         static_cast<double>(figure.total) / static_cast<double>(room.frames), figure.fewest,
                         figure.most);
        }
        std::fprintf(out, "\n");
    }
}

}  // namespace Game
