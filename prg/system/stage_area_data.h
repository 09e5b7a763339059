// Game::StageAreaDataResource: one zone's stage areas, read from its ".sad"
// file (XML). An area is an invisible box naming the stages that must be
// loaded, and shown, while the player is inside it:
//
//   <Root version="1.0" scaling="1.0">
//     <Area name="hall" translation="x y z 0" rotation="rx ry rz 0" scaling="sx sy sz 0">
//       <Load stage="1a2b3c4d" is_view="1" is_bg="0" collision_active="1"/>
//       <Area name="...">...</Area>   an area of its own, after its parent
//     </Area>
//   </Root>
//
// "stage" is hexadecimal, angles are degrees about x, then y, then z (fixed
// axes), "scaling" of an area is its full size; the file's scaling
// multiplies every translation and size. An area whose name contains
// "NEXT_ZONE" has priority 1. Other elements are skipped with their content;
// a "Load" outside any area is ignored. Areas nest at most kMaxAreaDepth
// deep (deeper ones are skipped); a missing attribute reads as 0 (scale 1,
// name empty).
//
// Thread rules: made on the update thread, parsed there by the setup queue;
// read by the stage-area manager on the update thread.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game {

struct StageAreaLoad {
    uint32_t stageId = 0;
    uint8_t isView = 0;
    uint8_t isBackground = 0;
    uint8_t valid = 1;
};

struct StageArea {
    using LoadArray = std::vector<StageAreaLoad, System::arena_allocator<StageAreaLoad, System::get_game_allocator>>;
    using Name = std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

    Math::Vector4 rotation;                        // degrees; w 0
    Math::Vector4 size;                            // full size; w 0
    Math::Vector4 translation{0, 0, 0, 1.0f};      // w 1
    Name name;
    LoadArray backgroundLoads;
    LoadArray stageLoads;
    float scale = 1.0f;
    uint8_t touched = 0;
    uint8_t enabled = 1;
    int32_t nextZone = 0;

    // A new record in the game arena (null without room), and its end.
    static StageArea* Create();
    static void Destroy(StageArea* area);

    // The stage identifier is listed in either load array.
    bool Lists(uint32_t stageId) const;
    // Appends to the background loads when isBackground, else to the stage loads.
    void AddLoad(const StageAreaLoad& load);
};

class StageAreaDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    // Areas deeper than this inside other areas are skipped.
    static constexpr int32_t kMaxAreaDepth = 16;

    using AreaQueue = std::deque<StageArea*, System::arena_allocator<StageArea*, System::get_game_allocator>>;
    using BoxQueue =
        std::deque<qmgl::CCollisionObject*, System::arena_allocator<qmgl::CCollisionObject*, System::get_game_allocator>>;

    StageAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~StageAreaDataResource() override;

    void Parse() override;
    // Reads a whole text (for Parse and tests); replaces nothing already read.
    void ParseText(const char* text);

    // In document order; boxes[i] belongs to areas[i] (null when the
    // collision system could not make it).
    AreaQueue areas;
    BoxQueue boxes;
    float scale = 1.0f;

private:
    void AddArea(StageArea* area);
};

}  // namespace Game
