// The models drawn per frame in each room of a run.
#include "app/run_control/room_draw_record.h"

#include <algorithm>

#include "graphics/frame/drawn_model_tally.h"

namespace Game {
namespace {

static_assert(Graphics::kDrawnModelListCount == 7, "one figure per list");

// The lists' names in the lines, in list order.
const char* const kRoomListNames[] = {"character g-buffer", "stage g-buffer", "shadow casters", "ghosts",
                                      "forward",            "translucency",   "z pre-pass"};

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
    for (int32_t list = 0; list < kLists; ++list)
        at->lists[list].Take(tally.Count(static_cast<Graphics::DrawnModelList>(list)));
    at->rainDrops.Take(tally.GetRainDrops());
}

void RoomDrawRecord::Figure::Take(uint32_t count)
{
    total += count;
    fewest = std::min(fewest, count);
    most = std::max(most, count);
}

void RoomDrawRecord::WriteFigure(std::FILE* out, const char* name, const Figure& figure, uint64_t frames)
{
    std::fprintf(out, " %s mean %.2f, fewest %u, most %u", name,
                 static_cast<double>(figure.total) / static_cast<double>(frames), figure.fewest, figure.most);
}

void RoomDrawRecord::Write(std::FILE* out) const
{
    for (const Room& room : m_rooms) {
        std::fprintf(out, "stats: room %d: frames %llu; models per frame:", room.tag,
                     static_cast<unsigned long long>(room.frames));
        for (int32_t list = 0; list < kLists; ++list) {
            if (list != 0)
                std::fputc(';', out);
            WriteFigure(out, kRoomListNames[list], room.lists[list], room.frames);
        }
        std::fputs("; drops per frame:", out);
        WriteFigure(out, "rain", room.rainDrops, room.frames);
        std::fputc('\n', out);
    }
}

}  // namespace Game
