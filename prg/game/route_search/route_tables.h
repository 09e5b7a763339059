// The compiled route image ("ROUT", little-endian, offsets from the image's
// first byte) and Game::RouteSearch::RouteTables, the typed view a graph is
// loaded from.
//
//   0  "ROUT"            4  u32 0            8  u32 total size
//   12 u8 relocated flag (0 in a file), 3 bytes 0
//   16 u64 node table offset (80)   24 u64 node count
//   32 u64 link table offset        40 u64 link count
//   48 u64 area table offset        56 u64 area count
//   64 u64 path directory offset    72 u64 path count
// then, packed: node records (32 bytes: x y z f32, floor room door attribute
// id i32), link records (12: node1 node2 cost i32, a negative cost meaning
// the distance), area records (40: min_pos, length, rotation f32 x3, node id
// i32), the path directory (one u64 offset per path), the path records (16:
// u64 offset of the id array, i32 entry count, i32 path id) and the id
// arrays (one i64 node id per entry).
//
// The image is never rewritten: the view is computed from the validated
// offsets, and an image whose offsets were already turned into addresses
// (flag 1) is refused, since raw addresses cannot be checked.
#pragma once
#include <cstdint>
#include <cstring>

namespace Game::RouteSearch {

constexpr uint32_t kRouteMagic = 0x54554F52;  // "ROUT" read as a little-endian word
constexpr uint64_t kRouteHeaderSize = 80;
constexpr uint64_t kRouteNodeRecordSize = 32;
constexpr uint64_t kRouteLinkRecordSize = 12;
constexpr uint64_t kRouteAreaRecordSize = 40;
constexpr uint64_t kRoutePathRecordSize = 16;  // besides its 8-byte directory entry
constexpr uint64_t kRouteEntrySize = 8;

struct RouteNodeRecord {
    float x, y, z;
    int32_t floor, room, door, attribute, id;
};
struct RouteLinkRecord {
    int32_t node1, node2, cost;
};
struct RouteAreaRecord {
    float minPos[3];
    float length[3];
    float rotation[3];
    int32_t nodeId;
};
static_assert(sizeof(RouteNodeRecord) == kRouteNodeRecordSize, "node records are 32 bytes");
static_assert(sizeof(RouteLinkRecord) == kRouteLinkRecordSize, "link records are 12 bytes");
static_assert(sizeof(RouteAreaRecord) == kRouteAreaRecordSize, "area records are 40 bytes");

// One character path: `count` 8-byte node ids at `ids` (no alignment
// promised: read them with EntryAt).
struct RoutePathView {
    const uint8_t* ids = nullptr;
    int32_t count = 0;
    int32_t id = 0;

    int64_t EntryAt(int32_t index) const
    {
        int64_t value = 0;
        std::memcpy(&value, ids + static_cast<uint64_t>(index) * kRouteEntrySize, sizeof value);
        return value;
    }
};

// A table without records may have a null address.
struct RouteTables {
    const RouteNodeRecord* nodes = nullptr;
    uint64_t nodeCount = 0;
    const RouteLinkRecord* links = nullptr;
    uint64_t linkCount = 0;
    const RouteAreaRecord* areas = nullptr;
    uint64_t areaCount = 0;
    const RoutePathView* paths = nullptr;
    uint64_t pathCount = 0;
};

// The image's size for a set of tables: 80 + 32 nodes + 12 links + 40 areas
// + 24 paths + 8 entries (the sum of the paths' counts).
uint64_t ComputeBinarySize(const RouteTables& tables);
// An empty header: "ROUT", size 80, flag 0, all offsets 80, all counts 0.
void InitBinaryHeader(uint8_t* header);

// Checks `bytes` as a route image and fills `tables` over it; the path views
// go to `paths`, which must hold the image's path count (ask
// ReadRoutePathCount first). False, with `tables` untouched, for any
// inconsistency: magic, flag, size field, a table, directory entry or id
// array outside the image, a negative entry count, a misaligned table, a
// node whose position is not finite, a node or path without an id (which
// takes the highest id so far + 1) after one of id INT32_MAX.
bool ReadRouteImage(const uint8_t* bytes, uint64_t byteCount, RouteTables* tables, RoutePathView* paths,
                    uint64_t pathCapacity);
// Whether the node's position is finite (a graph measures distances
// between positions, which a NaN or an infinity would make meaningless).
bool RouteNodeIsFinite(const RouteNodeRecord& node);
// The path count of a header that passes the first checks, else -1.
int64_t ReadRoutePathCount(const uint8_t* bytes, uint64_t byteCount);

}  // namespace Game::RouteSearch
