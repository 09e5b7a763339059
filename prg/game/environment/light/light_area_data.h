// Game::LightArea::LightAreaDataResource: the light areas of one stage (a
// ".lad" file), each with the collision box that activation reports: user
// kind 32, user mask every bit but 4, the area as user pointer. Both queues
// hold counted references in file order; boxes[i] belongs to areas[i] (null
// when the collision system could not make it).
//
// Thread rules: update thread only.
#pragma once
#include <deque>
#include <vector>

#include "system/memory/byte_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game::LightArea {

class LightAreaObject;

constexpr uint64_t kLightAreaBoxKind = 32;                    // the user kind of a light box
constexpr uint64_t kLightAreaBoxMask = ~uint64_t{4};          // every bit but the one of value 4

class LightAreaDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using AreaQueue =
        std::deque<LightAreaObject*, System::arena_allocator<LightAreaObject*, System::get_game_allocator>>;
    using BoxQueue =
        std::deque<qmgl::CCollisionObject*, System::arena_allocator<qmgl::CCollisionObject*, System::get_game_allocator>>;

    LightAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~LightAreaDataResource() override;

    // Areas nested deeper than this inside other areas are skipped.
    static constexpr int32_t kMaxAreaDepth = 16;

    // Reads the loaded ".lad" image, then lets it go.
    void Parse() override;
    // Reads a whole text (for Parse and tests). A text that does not parse,
    // or whose root is not "LightAreaData", loads no area; areas and lights
    // without a name are skipped.
    void ParseText(const char* text);
    // The resource as ".lad" text; false when the XML layer has no memory.
    bool PrintXml(std::vector<char>* text) const;
    // Writes PrintXml's text over the resource's own "RES:" file; false when
    // the path is no content path or the file cannot be written.
    bool WriteXml() const;

    // Takes a reference on `area` (its area scale becomes the file scale) and
    // makes its box.
    void AddArea(LightAreaObject* area);
    // Appends a new area named `name` with the source's transform, ambient,
    // enabled flags, fog, colour correction, HDR, area scale and copies of
    // its lights, and a box of its own. The new area (held by the resource),
    // or null without room.
    LightAreaObject* AddAreaCopy(const char* name, const LightAreaObject& source);

    AreaQueue areas;
    BoxQueue boxes;
    float scale = 1.0f;
};

}  // namespace Game::LightArea
