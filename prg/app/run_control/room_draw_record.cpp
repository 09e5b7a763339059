// The models drawn per frame in each room of a run.
#include "app/run_control/room_draw_record.h"

#include <algorithm>

#include "app/run_control/frame_work_record.h"
#include "graphics/frame/drawn_model_tally.h"

namespace Game {
namespace {

static_assert(Graphics::kDrawnModelListCount == 8, "one figure per list");

// The lists' names in the lines, in list order.
const char* const kRoomListNames[] = {"character g-buffer", "stage g-buffer", "shadow casters", "ghosts",
                                      "forward",            "translucency",   "z pre-pass",     "rejected shadow casters"};

}  // namespace

RoomDrawRecord::Room& RoomDrawRecord::RoomOf(int32_t room)
{
    auto at = std::find_if(m_rooms.begin(), m_rooms.end(), [room](const Room& r) { return r.tag == room; });
    if (at != m_rooms.end())
        return *at;
    m_rooms.push_back(Room{});
    m_rooms.back().tag = room;
    return m_rooms.back();
}

void RoomDrawRecord::Add(int32_t room, const Graphics::DrawnModelTally& tally)
{
    Room& at = RoomOf(room);
    ++at.frames;
    for (int32_t list = 0; list < kLists; ++list)
        at.lists[list].Take(tally.Count(static_cast<Graphics::DrawnModelList>(list)));
    at.rainDrops.Take(tally.GetRainDrops());
}

void RoomDrawRecord::AddPassDraws(int32_t room, const FrameWorkRecord& work)
{
    Room& at = RoomOf(room);
    for (size_t pass = 0; pass < work.GetPassCount(); ++pass) {
        const std::string& name = work.GetPassName(pass);
        auto figure = std::find_if(at.passes.begin(), at.passes.end(),
                                   [&name](const PassFigure& f) { return f.name == name; });
        if (figure == at.passes.end()) {
            at.passes.push_back(PassFigure{name, 0, Figure{}});
            figure = at.passes.end() - 1;
        }
        ++figure->frames;
        figure->draws.Take(work.GetLastFrameDraws(pass));
    }
}

void RoomDrawRecord::Figure::Take(uint64_t count)
{
    total += count;
    fewest = std::min(fewest, count);
    most = std::max(most, count);
}

void RoomDrawRecord::WriteFigure(std::FILE* out, const char* name, const Figure& figure, uint64_t fewest,
                                 double frames)
{
    std::fprintf(out, " %s mean %.2f, fewest %llu, most %llu", name, static_cast<double>(figure.total) / frames,
                 static_cast<unsigned long long>(fewest), static_cast<unsigned long long>(figure.most));
}

void RoomDrawRecord::Write(std::FILE* out) const
{
    for (const Room& room : m_rooms) {
        const double frames = room.frames != 0 ? static_cast<double>(room.frames) : 1.0;
        std::fprintf(out, "stats: room %d: frames %llu; models per frame:", room.tag,
                     static_cast<unsigned long long>(room.frames));
        for (int32_t list = 0; list < kLists; ++list) {
            if (list != 0)
                std::fputc(';', out);
            WriteFigure(out, kRoomListNames[list], room.lists[list], room.lists[list].fewest, frames);
        }
        std::fputs("; drops per frame:", out);
        WriteFigure(out, "rain", room.rainDrops, room.rainDrops.fewest, frames);
        std::fputc('\n', out);
        // Only the passes that drew in the room; a frame before a pass was
        // first listed drew nothing in it.
        std::fprintf(out, "stats: room %d: draws per frame:", room.tag);
        bool first = true;
        for (const PassFigure& pass : room.passes) {
            if (pass.draws.total == 0)
                continue;
            if (!first)
                std::fputc(';', out);
            WriteFigure(out, pass.name.c_str(), pass.draws, pass.frames < room.frames ? 0 : pass.draws.fewest, frames);
            first = false;
        }
        std::fputc('\n', out);
    }
}

}  // namespace Game
