// The geometry a run's drawn frames drew in each room, for `--stats`: the
// frames drawn under each tag (the room the player stood in at the frame's
// update; -1 outside every room), and for each list the geometry passes
// note (the characters and the stage in the G-buffer, the shadow casters,
// the ghosts, the second ranges drawn forward, the translucency pass, the
// depth-only pre-pass, and the queued casters a light's caster test
// refused) the distinct models drawn per frame, and the rain
// drops drawn per frame: mean, fewest, most; and the device's draws per
// frame in each pass (event marker) that drew in the room. Two lines per
// tag, in the order the run first drew them:
//   stats: room R: frames F; models per frame: LIST mean M, fewest L, most W; ...; drops per frame: rain mean M, fewest L, most W
//   stats: room R: draws per frame: PASS mean M, fewest L, most W; ...
//
// Thread rules: the render thread adds; Write once it has ended.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Graphics {
class DrawnModelTally;
}  // namespace Graphics

namespace Game {

class FrameWorkRecord;

class RoomDrawRecord {
public:
    void Add(int32_t room, const Graphics::DrawnModelTally& tally);
    // The last frame's draws by pass, once the frame was presented (after
    // Add of the same frame).
    void AddPassDraws(int32_t room, const FrameWorkRecord& work);
    void Write(std::FILE* out) const;

private:
    static constexpr int32_t kLists = 8;  // Graphics::kDrawnModelListCount
    struct Figure {
        uint64_t total = 0;
        uint64_t fewest = UINT64_MAX;
        uint64_t most = 0;
        void Take(uint64_t count);
    };
    struct PassFigure {
        std::string name;
        uint64_t frames = 0;  // frames of the room in which the pass was listed
        Figure draws;
    };
    struct Room {
        int32_t tag = -1;
        uint64_t frames = 0;
        Figure lists[kLists];
        Figure rainDrops;
        std::vector<PassFigure> passes;
    };
    Room& RoomOf(int32_t room);
    // " NAME mean M, fewest L, most W"; `fewest` as given (a pass not listed
    // in every frame of the room drew 0 in some).
    static void WriteFigure(std::FILE* out, const char* name, const Figure& figure, uint64_t fewest, double frames);

    std::vector<Room> m_rooms;
};

}  // namespace Game
