// Entry readers of the collision (COLL), extra (EXTR), soft-body (SOFT) and
// hair (HAIR) chunks, and the dispatch of every entry-list chunk. EXTR has
// the entry-list shape too: a count, entries with kind words, then the rest
// of the chunk skipped.
#include <cmath>

#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_entry_helpers.h"

namespace qmgl {
namespace {

using namespace g1m;

constexpr uint32_t kShortShapeBytes = 96;  // shape records up to "0300"

// Shapes of these types keep their axes as read.
bool KeepsAxes(uint32_t type)
{
    return type == 2 || (type >= 5 && type <= 8);
}

void ScaleAxesToExtents(uint8_t* shape)
{
    if (KeepsAxes(Word(shape, 0)))
        return;
    for (uint32_t k = 0; k < 3; ++k) {
        const float extent = Float(shape, 16 + 4 * k);
        const uint32_t axis = 32 + 16 * k;
        const float x = Float(shape, axis);
        const float y = Float(shape, axis + 4);
        const float z = Float(shape, axis + 8);
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero axis has no direction to scale.
        if (!(length > 0.0f))
            continue;
        const float scale = extent / length;
        for (uint32_t c = 0; c < 4; ++c)
            SetFloat(shape, axis + 4 * c, Float(shape, axis + 4 * c) * scale);
    }
}

int64_t ReadCollisionShapes(G1MReadContext& context, uint32_t version)
{
    const uint64_t start = context.position;
    uint32_t head[2] = {};  // not used, group count
    if (!context.Read(head, sizeof(head)))
        return -1;
    uint8_t* table = TakeRecordTable(context, head[1], kCollisionShapeGroupBytes);
    if (table == nullptr)
        return -1;
    const uint32_t shapeBytes = version <= G1MVersion("0300") ? kShortShapeBytes : kCollisionShapeBytes;
    for (uint32_t g = 0; g < head[1]; ++g) {
        uint8_t* group = table + 8 + uint64_t{g} * kCollisionShapeGroupBytes;
        if (!context.Read(group, 8))
            return -1;
        const uint32_t count = Word(group, 4);
        uint8_t* shapes = nullptr;
        if (count != 0) {
            shapes = context.TakeBackward(uint64_t{count} * kCollisionShapeBytes);
            if (shapes == nullptr)
                return -1;
            for (uint32_t s = 0; s < count; ++s) {
                uint8_t* shape = shapes + uint64_t{s} * kCollisionShapeBytes;
                std::memset(shape + 96, 0xFF, 4);
                if (!context.Read(shape, shapeBytes))
                    return -1;
                ScaleAxesToExtents(shape);
            }
        }
        SetPointer(group, 8, shapes);
    }
    context.CollisionShapeGroups() = table;
    return static_cast<int64_t>(context.position - start);
}

int64_t ReadCollisionBlobs(G1MReadContext& context, uint32_t /*version*/)
{
    const uint64_t start = context.position;
    uint32_t head[2] = {};  // a word, blob count
    if (!context.Read(head, sizeof(head)))
        return -1;
    uint8_t* table = TakeRecordTable(context, head[1], 8);
    if (table == nullptr)
        return -1;
    for (uint32_t i = 0; i < head[1]; ++i) {
        uint32_t blobHead[2] = {};
        // A blob's size counts its own 8 bytes.
        if (!context.Read(blobHead, sizeof(blobHead)) || blobHead[0] < 8)
            return -1;
        uint8_t* blob = context.TakeForward(blobHead[0]);
        if (blob == nullptr || !context.Read(blob + 8, blobHead[0] - 8u))
            return -1;
        std::memcpy(blob, blobHead, sizeof(blobHead));
        SetPointer(table, 8 + 8 * i, blob);
    }
    context.CollisionBlobs() = table;
    return static_cast<int64_t>(context.position - start);
}

int64_t ReadExtraKind1(G1MReadContext& context, uint32_t /*version*/)
{
    CountedEntry entry;
    if (!BeginCounted(context, &entry))
        return -1;
    uint8_t* head = nullptr;
    if (entry.count != 0) {
        head = context.TakeForward(16);
        if (head == nullptr || !ReadArrayBackward(context, head, 8, entry.count, kExtraKind1RecordBytes))
            return -1;
        const uint8_t* records = nullptr;
        std::memcpy(&records, head + 8, sizeof(records));
        uint32_t flag = 0;
        for (uint32_t i = 0; i < entry.count; ++i) {
            const uint8_t* record = records + uint64_t{i} * kExtraKind1RecordBytes;
            if (static_cast<int32_t>(Word(record, 0)) < 0 || static_cast<int32_t>(Word(record, 4)) < 0)
                flag = 1;
        }
        SetWord(head, 0, entry.count);
        SetWord(head, 4, flag);
    }
    context.Extra1() = head;
    return EndCounted(context, entry);
}

int64_t ReadExtraKind2(G1MReadContext& context, uint32_t /*version*/)
{
    return ReadCountedRecords(context, kExtraKind2RecordBytes, &context.Extra2(),
                              [&](uint8_t* r) { return context.Read(r, kExtraKind2RecordBytes); });
}

// Soft-body layouts by version: header bytes and sub-record bytes in the file.
struct SoftLayout {
    uint32_t headerBytes;
    uint32_t subRecordBytes;
};

SoftLayout SoftLayoutOf(uint32_t version)
{
    if (version == G1MVersion("0100") || version == G1MVersion("2100"))
        return {36, 68};
    if (version == G1MVersion("1100"))
        return {40, 68};
    if (version == G1MVersion("3100"))
        return {44, 92};
    if (version == G1MVersion("4100"))
        return {44, 96};
    return {48, version == G1MVersion("5100") ? 96u : 68u};
}

constexpr uint32_t kSoftItemSlots = 4;      // 8-byte slots of a 104-byte item
constexpr uint32_t kSoftLinkSlots = 8;      // 32-bit slots of a 40-byte item
constexpr uint32_t kSoftFlagsOffset = 36;

uint8_t** SoftDirectory(G1MReadContext& context)
{
    if (context.SoftBodies() == nullptr)
        context.SoftBodies() = reinterpret_cast<uint8_t**>(context.TakeForward(16));
    return context.SoftBodies();
}

// Sub-records of older versions move their words to the newest places and
// get the defaults of the fields they lack.
void ConvertSoftSubRecord(uint8_t* sub, uint8_t* body, uint32_t version)
{
    if (version == G1MVersion("4100") || version == G1MVersion("5100"))
        return;
    if (version == G1MVersion("3100")) {
        SetFloat(sub, 92, 0.3f);
        return;
    }
    if (Float(sub, 64) == 1.0f)
        SetWord(body, kSoftFlagsOffset, Word(body, kSoftFlagsOffset) | 2u);
    const uint32_t old40 = Word(sub, 40);
    const uint32_t old44 = Word(sub, 44);
    const uint32_t old48 = Word(sub, 48);
    const uint32_t old52 = Word(sub, 52);
    const uint32_t old60 = Word(sub, 60);
    SetWord(sub, 88, old60);
    SetWord(sub, 52, old48);
    SetWord(sub, 48, old44);
    SetWord(sub, 44, old40);
    SetWord(sub, 40, old52);
    SetFloat(sub, 0, 1.0f);
    SetWord(sub, 56, 0);
    SetFloat(sub, 60, 0.2f);
    SetFloat(sub, 64, 0.8f);
    SetFloat(sub, 68, 0.2f);
    SetFloat(sub, 72, 2.0f);
    SetWord(sub, 76, 0);
    SetWord(sub, 80, 0);
    SetFloat(sub, 84, 1.0f);
}

bool ReadSoftItems(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    const uint32_t a = Word(r, 4);
    uint8_t* items = a != 0 ? context.TakeForward(uint64_t{a} * 104) : nullptr;
    if (a != 0 && items == nullptr)
        return false;
    for (uint32_t i = 0; i < a; ++i) {
        uint8_t* item = items + uint64_t{i} * 104;
        if (!context.Read(item, 40))
            return false;
        const uint32_t k = Word(item, 36);
        // Four slots only.
        if (k > kSoftItemSlots || !context.Read(item + 40, uint64_t{k} * 8))
            return false;
        for (uint32_t s = k; s < kSoftItemSlots; ++s) {
            SetWord(item, 40 + 8 * s, 0xFFFFFFFFu);
            SetWord(item, 44 + 8 * s, 0);
        }
        if (!context.Read(item + 72, version == G1MVersion("0100") ? 8 : 32))
            return false;
    }
    SetPointer(r, 64, items);

    const uint32_t b = Word(r, 8);
    uint8_t* links = b != 0 ? context.TakeForward(uint64_t{b} * 40) : nullptr;
    if (b != 0 && links == nullptr)
        return false;
    for (uint32_t i = 0; i < b; ++i) {
        uint8_t* item = links + uint64_t{i} * 40;
        if (!context.Read(item, 8))
            return false;
        const uint32_t k = item[4];
        // Eight slots only.
        if (k > kSoftLinkSlots || !context.Read(item + 8, uint64_t{k} * 4))
            return false;
        for (uint32_t s = k; s < kSoftLinkSlots; ++s)
            SetWord(item, 8 + 4 * s, 0xFFFFFFFFu);
    }
    SetPointer(r, 72, links);

    const uint32_t c = Word(r, 12);
    uint8_t* pointers = c != 0 ? context.TakeForward(uint64_t{c} * 8) : nullptr;
    if (c != 0 && pointers == nullptr)
        return false;
    for (uint32_t i = 0; i < c; ++i) {
        uint32_t head[2] = {};
        if (!context.Read(head, sizeof(head)))
            return false;
        uint8_t* item = context.TakeForward(8 + uint64_t{head[1]} * 4);
        if (item == nullptr || !context.Read(item + 8, uint64_t{head[1]} * 4))
            return false;
        std::memcpy(item, head, sizeof(head));
        SetPointer(pointers, 8 * i, item);
    }
    SetPointer(r, 80, pointers);
    return true;
}

bool ReadSoftBody(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    const SoftLayout layout = SoftLayoutOf(version);
    if (!context.Read(r, layout.headerBytes))
        return false;
    const bool latest = version == G1MVersion("5100");
    if (!latest)
        SetWord(r, 44, 1);
    if (version != G1MVersion("3100") && version != G1MVersion("4100")) {
        SetWord(r, 36, 0);
        SetWord(r, 40, 0);
    }
    const uint32_t m = Word(r, 44);
    if (latest) {
        if (!ReadArrayForward(context, r, 48, m, 4))
            return false;
    } else {
        uint8_t* words = context.TakeForward(4);
        if (words == nullptr)
            return false;
        SetWord(words, 0, Word(r, 4));
        SetPointer(r, 48, words);
    }
    uint8_t* subs = m != 0 ? context.TakeForward(uint64_t{m} * kSoftBodySubRecordBytes) : nullptr;
    if (m != 0 && subs == nullptr)
        return false;
    for (uint32_t i = 0; i < m; ++i) {
        uint8_t* sub = subs + uint64_t{i} * kSoftBodySubRecordBytes;
        if (!context.Read(sub, layout.subRecordBytes))
            return false;
        ConvertSoftSubRecord(sub, r, version);
    }
    SetPointer(r, 56, subs);
    if (!ReadSoftItems(context, r, version))
        return false;
    // The arrays lie in the file in this order.
    if (!ReadArrayForward(context, r, 88, Word(r, 16), 4) || !ReadArrayForward(context, r, 96, Word(r, 20), 4) ||
        !ReadArrayForward(context, r, 112, Word(r, 32), 4) || !ReadArrayForward(context, r, 104, Word(r, 24), 12) ||
        !ReadArrayForward(context, r, 120, Word(r, 40), 32))
        return false;
    if ((Word(r, kSoftFlagsOffset) & 1u) != 0) {
        // The block size counts the 8 bytes just read.
        if (!context.Read(r + 128, 8) || Word(r, 132) < 8 || !ReadArrayForward(context, r, 136, Word(r, 132) - 8u, 1))
            return false;
    }
    return true;
}

// An empty entry of either kind clears its list once the directory exists;
// the first entry with records makes the directory.
int64_t StoreSoftList(G1MReadContext& context, uint32_t list, uint8_t* table, int64_t consumed)
{
    if (consumed < 0)
        return -1;
    if (table != nullptr && SoftDirectory(context) == nullptr)
        return -1;
    if (context.SoftBodies() != nullptr)
        context.SoftBodies()[list] = table;
    return consumed;
}

int64_t ReadSoftBodies(G1MReadContext& context, uint32_t version)
{
    uint8_t* table = nullptr;
    const int64_t consumed = ReadCountedRecords(context, kSoftBodyRecordBytes, &table,
                                                [&](uint8_t* r) { return ReadSoftBody(context, r, version); });
    return StoreSoftList(context, 0, table, consumed);
}

int64_t ReadSoftBodyLinks(G1MReadContext& context, uint32_t /*version*/)
{
    uint8_t* table = nullptr;
    const int64_t consumed = ReadCountedRecords(context, kSoftBodyLinkRecordBytes, &table, [&](uint8_t* r) {
        return context.Read(r, 20) && ReadArrayForward(context, r, 24, Word(r, 16), 72);
    });
    return StoreSoftList(context, 1, table, consumed);
}

struct Vector3 {
    float x, y, z;
};

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Normalise(const Vector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

constexpr uint32_t kOldStrandBytes = 28;  // strands of "0100" and "1100"

bool ReadHairSet(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    const bool oldLayout = version != G1MVersion("2100");
    const uint32_t headerBytes = version == G1MVersion("0100") ? 48 : version == G1MVersion("1100") ? 52 : 76;
    if (!context.Read(r, headerBytes))
        return false;
    if (oldLayout) {
        if (version == G1MVersion("0100"))
            SetWord(r, 48, 20);
        std::memcpy(r + 60, r + 16, 12);
        SetFloat(r, 56, -1.0f);
        SetFloat(r, 72, -1.0f);
        SetWord(r, 52, 2);
    }
    const uint32_t strands = Word(r, 4);
    const uint32_t words = Word(r, 8);
    const uint32_t points = Word(r, 12);
    uint8_t* strandArray = strands != 0 ? context.TakeForward(uint64_t{strands} * kHairStrandBytes) : nullptr;
    if (strands != 0 && strandArray == nullptr)
        return false;
    for (uint32_t i = 0; i < strands; ++i) {
        uint8_t* strand = strandArray + uint64_t{i} * kHairStrandBytes;
        if (!context.Read(strand, oldLayout ? kOldStrandBytes : kHairStrandBytes))
            return false;
        if (oldLayout)
            SetFloat(strand, 28, -1.0f);
    }
    SetPointer(r, 80, strandArray);
    const uint64_t tailBytes = uint64_t{words} * 4 + uint64_t{points} * 12;
    uint8_t* tail = tailBytes != 0 ? context.TakeForward(tailBytes) : nullptr;
    if (tailBytes != 0 && (tail == nullptr || !context.Read(tail, tailBytes)))
        return false;
    SetPointer(r, 88, words != 0 ? tail : nullptr);
    const uint8_t* pointArray = points != 0 ? tail + uint64_t{words} * 4 : nullptr;
    SetPointer(r, 96, pointArray);
    if (!oldLayout)
        return true;
    for (uint32_t i = 0; i < strands; ++i) {
        uint8_t* strand = strandArray + uint64_t{i} * kHairStrandBytes;
        const uint32_t s = Word(strand, 24);
        // The side vector needs points s and s + 1.
        if (uint64_t{s} + 1 >= points)
            return false;
        Vector3 p0{};
        Vector3 p1{};
        std::memcpy(&p0, pointArray + uint64_t{s} * 12, 12);
        std::memcpy(&p1, pointArray + (uint64_t{s} + 1) * 12, 12);
        const Vector3 d = Normalise({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z});
        const Vector3 v = Normalise(Cross({0.0f, 1.0f, 0.0f}, d));
        const Vector3 side = Cross(d, v);
        SetFloat(strand, 32, side.x);
        SetFloat(strand, 36, side.y);
        SetFloat(strand, 40, side.z);
    }
    return true;
}

int64_t ReadHairSets(G1MReadContext& context, uint32_t version)
{
    if (version != G1MVersion("0100") && version != G1MVersion("1100") && version != G1MVersion("2100"))
        return -1;
    return ReadCountedRecords(context, kHairSetRecordBytes, &context.HairSets(),
                              [&](uint8_t* r) { return ReadHairSet(context, r, version); });
}

}  // namespace

G1MEntryReader FindG1MEntryReader(uint32_t magic, uint32_t kind)
{
    if (magic == G1MTag("COLL"))
        return kind == 1 ? &ReadCollisionShapes : kind == 2 ? &ReadCollisionBlobs : nullptr;
    if (magic == G1MTag("SOFT"))
        return kind == 1 ? &ReadSoftBodies : kind == 2 ? &ReadSoftBodyLinks : nullptr;
    if (magic == G1MTag("HAIR"))
        return kind == 1 ? &ReadHairSets : nullptr;
    if (magic == G1MTag("EXTR"))
        return kind == 1 ? &ReadExtraKind1 : kind == 2 ? &ReadExtraKind2 : nullptr;
    return FindG1MClothReader(magic, kind);
}

}  // namespace qmgl
