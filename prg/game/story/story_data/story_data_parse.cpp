// The story data file's chunks, in the order of the reader's tag table:
//   "HDPS" header: the count must be 0; nothing after it is read.
//   "TNVE" events: i32 split, i32 base, u32 size[count], then the code of
//          every event back to back (no filler between events).
//   "DSOP" positions: count records of 32 bytes.
//   "LSOP" position lists: u32 points[count], then all lists' points (32
//          bytes each), list after list.
//   "XOBA" event boxes: count records of 48 bytes.
//   "NLYC" event cylinders: count records of 36 bytes.
//   "PURG" groups: u32 length[count], then every group's u32 members.
//   "NTVE" "NDSP" "NLSP" "NXBA" "NNYC" "NPRG": name tables, never read;
//          reading stops at the first one, so they come last.
// Sizes count the whole chunk; every size, count and total is checked in
// 64 bits against the chunk, and the chunk against the file.
#include <cstring>

#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/story_bytes.h"

namespace Game::Story {
namespace {

// Tag, size and count.
constexpr uint64_t kChunkHeaderSize = 12;
// Split and base of the events chunk.
constexpr uint64_t kEventNumberingSize = 8;
// Code blocks are padded to whole instruction words.
constexpr uint64_t kCodeAlignment = 4;

enum class ChunkKind { kHeader, kEvents, kPositions, kPositionLists, kBoxes, kCylinders, kGroups, kNames, kUnknown };

struct TagRow {
    char tag[4];
    ChunkKind kind;
};

constexpr TagRow kTagTable[] = {
    {{'H', 'D', 'P', 'S'}, ChunkKind::kHeader},        {{'T', 'N', 'V', 'E'}, ChunkKind::kEvents},
    {{'D', 'S', 'O', 'P'}, ChunkKind::kPositions},     {{'L', 'S', 'O', 'P'}, ChunkKind::kPositionLists},
    {{'X', 'O', 'B', 'A'}, ChunkKind::kBoxes},         {{'N', 'L', 'Y', 'C'}, ChunkKind::kCylinders},
    {{'P', 'U', 'R', 'G'}, ChunkKind::kGroups},        {{'N', 'T', 'V', 'E'}, ChunkKind::kNames},
    {{'N', 'D', 'S', 'P'}, ChunkKind::kNames},         {{'N', 'L', 'S', 'P'}, ChunkKind::kNames},
    {{'N', 'X', 'B', 'A'}, ChunkKind::kNames},         {{'N', 'N', 'Y', 'C'}, ChunkKind::kNames},
    {{'N', 'P', 'R', 'G'}, ChunkKind::kNames},
};

ChunkKind FindKind(const uint8_t* tag)
{
    for (const TagRow& row : kTagTable)
        if (std::memcmp(row.tag, tag, sizeof(row.tag)) == 0)
            return row.kind;
    return ChunkKind::kUnknown;
}

// The content of one chunk after its count.
struct Chunk {
    const uint8_t* body;
    uint64_t bodySize;
    uint32_t count;
};

// Sum of `count` words at `at` (the caller has checked they are there).
uint64_t SumWords(const uint8_t* at, uint32_t count)
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += LoadStoryWord(at + 4ull * i);
    return sum;
}

bool ReadPositions(const Chunk& chunk, MissionEventData& data)
{
    if (uint64_t{kPositionRecordSize} * chunk.count > chunk.bodySize)
        return false;
    data.positions.resize(chunk.count);
    for (uint32_t i = 0; i < chunk.count; ++i)
        EventScript::BuildPositionRecord(&data.positions[i], chunk.body + uint64_t{kPositionRecordSize} * i);
    return true;
}

bool ReadPositionLists(const Chunk& chunk, MissionEventData& data)
{
    const uint64_t countsSize = 4ull * chunk.count;
    if (countsSize > chunk.bodySize)
        return false;
    const uint64_t pointCount = SumWords(chunk.body, chunk.count);
    if (pointCount > (chunk.bodySize - countsSize) / kPositionRecordSize)
        return false;
    data.listPoints.resize(pointCount);
    const uint8_t* points = chunk.body + countsSize;
    for (uint64_t i = 0; i < pointCount; ++i)
        EventScript::BuildPositionRecord(&data.listPoints[i], points + kPositionRecordSize * i);
    data.positionLists.resize(chunk.count);
    uint64_t first = 0;
    for (uint32_t i = 0; i < chunk.count; ++i) {
        EventPositionList& list = data.positionLists[i];
        list.count = LoadStoryWord(chunk.body + 4ull * i);
        list.points = first < pointCount ? data.listPoints.data() + first : nullptr;
        first += list.count;
    }
    return true;
}

bool ReadBoxes(const Chunk& chunk, MissionEventData& data)
{
    if (uint64_t{kBoxRecordSize} * chunk.count > chunk.bodySize)
        return false;
    data.boxes.resize(chunk.count);
    for (uint32_t i = 0; i < chunk.count; ++i)
        BuildBox(data.boxes[i], chunk.body + uint64_t{kBoxRecordSize} * i);
    return true;
}

bool ReadCylinders(const Chunk& chunk, MissionEventData& data)
{
    if (uint64_t{kCylinderRecordSize} * chunk.count > chunk.bodySize)
        return false;
    data.cylinders.resize(chunk.count);
    for (uint32_t i = 0; i < chunk.count; ++i)
        BuildCylinder(data.cylinders[i], chunk.body + uint64_t{kCylinderRecordSize} * i);
    return true;
}

bool ReadGroups(const Chunk& chunk, MissionEventData& data)
{
    const uint64_t lengthsSize = 4ull * chunk.count;
    if (lengthsSize > chunk.bodySize)
        return false;
    const uint64_t memberCount = SumWords(chunk.body, chunk.count);
    if (memberCount > (chunk.bodySize - lengthsSize) / 4)
        return false;
    data.groupMembers.resize(memberCount);
    if (memberCount != 0)
        std::memcpy(data.groupMembers.data(), chunk.body + lengthsSize, memberCount * 4);
    data.groups.resize(chunk.count);
    data.groupLengths.resize(chunk.count);
    uint64_t first = 0;
    for (uint32_t i = 0; i < chunk.count; ++i) {
        data.groupLengths[i] = LoadStoryWord(chunk.body + 4ull * i);
        data.groups[i] = first < memberCount ? data.groupMembers.data() + first : nullptr;
        first += data.groupLengths[i];
    }
    return true;
}

}  // namespace

bool DataManage::Parse(const void* image, uint64_t size)
{
    Reset();
    const uint8_t* const data = static_cast<const uint8_t*>(image);
    if (data == nullptr)
        return size == 0;
    uint64_t at = 0;
    while (at < size) {
        // A chunk must hold its header and lie inside the file; a size below
        // the header would never move on.
        if (size - at < kChunkHeaderSize)
            return false;
        const uint8_t* const start = data + at;
        const uint64_t chunkSize = LoadStoryWord(start + 4);
        if (chunkSize < kChunkHeaderSize || chunkSize > size - at)
            return false;
        const Chunk chunk{start + kChunkHeaderSize, chunkSize - kChunkHeaderSize, LoadStoryWord(start + 8)};
        bool read = false;
        switch (FindKind(start)) {
        case ChunkKind::kHeader:
            read = chunk.count == 0;
            break;
        case ChunkKind::kEvents:
            read = ReadEvents(chunk.body, chunk.bodySize, chunk.count);
            break;
        case ChunkKind::kPositions:
            read = ReadPositions(chunk, m_data);
            break;
        case ChunkKind::kPositionLists:
            read = ReadPositionLists(chunk, m_data);
            break;
        case ChunkKind::kBoxes:
            read = ReadBoxes(chunk, m_data);
            break;
        case ChunkKind::kCylinders:
            read = ReadCylinders(chunk, m_data);
            break;
        case ChunkKind::kGroups:
            read = ReadGroups(chunk, m_data);
            break;
        case ChunkKind::kNames:
            return true;
        case ChunkKind::kUnknown:
            return false;
        }
        if (!read)
            return false;
        at += chunkSize;
    }
    return true;
}

bool DataManage::ReadEvents(const uint8_t* body, uint64_t bodySize, uint32_t count)
{
    const uint64_t sizesSize = 4ull * count;
    if (kEventNumberingSize + sizesSize > bodySize)
        return false;
    const int32_t split = static_cast<int32_t>(LoadStoryWord(body));
    const int32_t base = static_cast<int32_t>(LoadStoryWord(body + 4));
    const uint8_t* const sizes = body + kEventNumberingSize;
    const uint64_t codeSize = SumWords(sizes, count);
    if (codeSize > bodySize - kEventNumberingSize - sizesSize)
        return false;
    // The split must lie among the events and the numbered ids above the
    // plain ones, all representable, or ids and indices would not map one to
    // one.
    const int64_t lastId = int64_t{base} + count - split - 1;
    if (split < 0 || static_cast<uint64_t>(split) > count || lastId > INT32_MAX || lastId < INT32_MIN)
        return false;
    if (static_cast<uint64_t>(split) < count && base < split)
        return false;
    m_split = split;
    m_base = base;
    m_lastId = static_cast<int32_t>(lastId);
    m_data.eventOffsets.resize(count);
    m_data.eventSizes.resize(count);
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        m_data.eventOffsets[i] = static_cast<uint32_t>(offset);
        m_data.eventSizes[i] = LoadStoryWord(sizes + 4ull * i);
        offset += m_data.eventSizes[i];
    }
    m_data.code.assign((codeSize + kCodeAlignment - 1) / kCodeAlignment * kCodeAlignment, 0);
    if (codeSize != 0)
        std::memcpy(m_data.code.data(), sizes + sizesSize, codeSize);
    return true;
}

}  // namespace Game::Story
