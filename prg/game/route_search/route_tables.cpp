#include "game/route_search/route_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Game::RouteSearch {
namespace {

constexpr uint64_t kRouteRelocatedFlagOffset = 12;
constexpr uint64_t kRouteSizeOffset = 8;
constexpr uint64_t kRouteTableFieldOffset = 16;  // four (offset, count) pairs follow
constexpr uint64_t kRouteDirectoryEntrySize = 8;

uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}
uint64_t ReadU64(const uint8_t* at)
{
    uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}
void WriteU32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}
void WriteU64(uint8_t* at, uint64_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// [offset, offset + count * recordSize) lies within `size`, without overflow.
bool RangeFits(uint64_t offset, uint64_t count, uint64_t recordSize, uint64_t size)
{
    if (offset > size)
        return false;
    return count <= (size - offset) / recordSize;
}

// The header's size field, when the header's fixed fields pass.
bool ReadImageSize(const uint8_t* bytes, uint64_t byteCount, uint64_t* size)
{
    if (bytes == nullptr || byteCount < kRouteHeaderSize || ReadU32(bytes) != kRouteMagic)
        return false;
    // Flag 1 marks offsets already turned into addresses, which cannot be checked.
    if (bytes[kRouteRelocatedFlagOffset] != 0)
        return false;
    const uint64_t total = ReadU32(bytes + kRouteSizeOffset);
    if (total < kRouteHeaderSize || total > byteCount)
        return false;
    *size = total;
    return true;
}

// A record table of 4-byte fields: in range and aligned for its records.
template <class Record>
bool ReadTable(const uint8_t* bytes, uint64_t size, uint64_t field, const Record** out, uint64_t* count)
{
    const uint64_t offset = ReadU64(bytes + field);
    const uint64_t n = ReadU64(bytes + field + 8);
    if (!RangeFits(offset, n, sizeof(Record), size))
        return false;
    const uint8_t* at = bytes + offset;
    if (reinterpret_cast<uintptr_t>(at) % alignof(Record) != 0)
        return false;
    *out = n != 0 ? reinterpret_cast<const Record*>(at) : nullptr;
    *count = n;
    return true;
}

// The ids a graph gives as it loads: a negative id takes the highest so far
// + 1, which has no value once the highest is INT32_MAX.
class AutomaticIds {
public:
    bool Take(int32_t id)
    {
        if (id < 0) {
            if (m_highest == INT32_MAX)
                return false;
            id = m_highest + 1;
        }
        m_highest = std::max(m_highest, id);
        return true;
    }

private:
    int32_t m_highest = -1;
};

}  // namespace

uint64_t ComputeBinarySize(const RouteTables& tables)
{
    uint64_t entries = 0;
    for (uint64_t i = 0; i < tables.pathCount; ++i)
        entries += static_cast<uint64_t>(tables.paths[i].count > 0 ? tables.paths[i].count : 0);
    return kRouteHeaderSize + kRouteNodeRecordSize * tables.nodeCount + kRouteLinkRecordSize * tables.linkCount +
           kRouteAreaRecordSize * tables.areaCount +
           (kRouteDirectoryEntrySize + kRoutePathRecordSize) * tables.pathCount + kRouteEntrySize * entries;
}

void InitBinaryHeader(uint8_t* header)
{
    std::memset(header, 0, kRouteHeaderSize);
    WriteU32(header, kRouteMagic);
    WriteU32(header + kRouteSizeOffset, static_cast<uint32_t>(kRouteHeaderSize));
    for (uint64_t table = 0; table < 4; ++table)
        WriteU64(header + kRouteTableFieldOffset + table * 16, kRouteHeaderSize);
}

bool RouteNodeIsFinite(const RouteNodeRecord& node)
{
    return std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.z);
}

int64_t ReadRoutePathCount(const uint8_t* bytes, uint64_t byteCount)
{
    uint64_t size = 0;
    if (!ReadImageSize(bytes, byteCount, &size))
        return -1;
    const uint64_t count = ReadU64(bytes + 72);
    if (count > size / kRouteDirectoryEntrySize)
        return -1;
    return static_cast<int64_t>(count);
}

bool ReadRouteImage(const uint8_t* bytes, uint64_t byteCount, RouteTables* tables, RoutePathView* paths,
                    uint64_t pathCapacity)
{
    uint64_t size = 0;
    if (tables == nullptr || !ReadImageSize(bytes, byteCount, &size))
        return false;
    RouteTables view;
    if (!ReadTable(bytes, size, 16, &view.nodes, &view.nodeCount) ||
        !ReadTable(bytes, size, 32, &view.links, &view.linkCount) ||
        !ReadTable(bytes, size, 48, &view.areas, &view.areaCount))
        return false;
    AutomaticIds nodeIds;
    for (uint64_t i = 0; i < view.nodeCount; ++i) {
        if (!RouteNodeIsFinite(view.nodes[i]) || !nodeIds.Take(view.nodes[i].id))
            return false;
    }
    const uint64_t directory = ReadU64(bytes + 64);
    const uint64_t pathCount = ReadU64(bytes + 72);
    if (!RangeFits(directory, pathCount, kRouteDirectoryEntrySize, size) || pathCount > pathCapacity)
        return false;
    AutomaticIds pathIds;
    for (uint64_t i = 0; i < pathCount; ++i) {
        const uint64_t record = ReadU64(bytes + directory + i * kRouteDirectoryEntrySize);
        if (!RangeFits(record, 1, kRoutePathRecordSize, size))
            return false;
        const uint64_t ids = ReadU64(bytes + record);
        const int32_t count = static_cast<int32_t>(ReadU32(bytes + record + 8));
        if (count < 0 || !RangeFits(ids, static_cast<uint64_t>(count), kRouteEntrySize, size))
            return false;
        paths[i].ids = bytes + ids;
        paths[i].count = count;
        paths[i].id = static_cast<int32_t>(ReadU32(bytes + record + 12));
        if (!pathIds.Take(paths[i].id))
            return false;
    }
    view.paths = pathCount != 0 ? paths : nullptr;
    view.pathCount = pathCount;
    *tables = view;
    return true;
}

}  // namespace Game::RouteSearch
