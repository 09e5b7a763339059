// Game::WindArea::WindAreaObject and WindAreaDataResource: the wind areas of
// one stage (a ".wad" file). Each area has a gust generator, a direction and
// the tree and leaf sway values, and a collision box of user kind 64 with
// user mask 0. Both queues hold counted references in file order; boxes[i]
// belongs to areas[i] (null when the collision system could not make it).
//
// Thread rules: update thread only.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "system/memory/byte_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game::WindArea {

constexpr uint64_t kWindAreaBoxKind = 64;  // the user kind of a wind box
constexpr uint64_t kWindAreaBoxMask = 0;
constexpr int32_t kGustValueCount = 8;
constexpr int32_t kSwayValueCount = 11;

class WindAreaObject : public qmgl::CResource {
public:
    using Name = std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

    // A new area in the game arena with count 0; null without room.
    static WindAreaObject* Create();
    void Destroy() override;

    Math::Vector4 rotation{};
    Math::Vector4 scaling{};
    Math::Vector4 translation{0, 0, 0, 1.0f};
    Math::Vector4 gustDirection{0, 0, 1.0f, 0};
    // power, power random, power-to-max time, power-to-interval time, max
    // time, interval power, interval time, interval time random
    float gust[kGustValueCount] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    // tree deform rate, box offset, height offset, six reserved, leaves
    // deform, leaves frequency
    float sway[kSwayValueCount] = {};
    Name name;
    float areaScale = 1.0f;

protected:
    WindAreaObject() = default;
    ~WindAreaObject() override = default;
};

// Moves a counted reference: `slot` takes one on `area` (may be null) and
// drops the one it held.
void AssignWindArea(WindAreaObject*& slot, WindAreaObject* area);

class WindAreaDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using AreaQueue = std::deque<WindAreaObject*, System::arena_allocator<WindAreaObject*, System::get_game_allocator>>;
    using BoxQueue =
        std::deque<qmgl::CCollisionObject*, System::arena_allocator<qmgl::CCollisionObject*, System::get_game_allocator>>;

    static constexpr int32_t kMaxAreaDepth = 16;  // deeper nested areas are skipped
    static constexpr int32_t kWriteFolderCount = 3;
    static const char* const kWriteFolders[kWriteFolderCount];

    WindAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~WindAreaDataResource() override;

    void Parse() override;
    // A text that does not parse, or without a root element, loads no area;
    // areas without a name are skipped.
    void ParseText(const char* text);
    bool PrintXml(std::vector<char>* text) const;
    // The three files WriteXml writes: each folder, then the path without
    // "RES:"; empty when the path is no content path.
    std::vector<std::string> GetWritePaths() const;
    // Writes every one of them that can be opened; how many were written.
    int32_t WriteXml() const;

    void AddArea(WindAreaObject* area);

    AreaQueue areas;
    BoxQueue boxes;
    float scale = 1.0f;
    float version = 0.0f;
};

}  // namespace Game::WindArea
