// Entry readers of the cloth chunks: NUNO kinds 1-5, NUNV and NUNS. Older
// record layouts are widened to the newest one while reading; the records
// keep their header bytes followed by pointers to their arrays (record
// layouts in g1m_attachment_records.h).
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_entry_helpers.h"

namespace qmgl {
namespace {

using namespace g1m;

uint32_t ClothKind1HeaderBytes(uint32_t version)
{
    if (version >= G1MVersion("5200"))
        return 116;
    return version == G1MVersion("4200") ? 100 : 84;
}

uint32_t ClothKind2HeaderBytes(uint32_t version)
{
    if (version >= G1MVersion("8200"))
        return 92;
    return version >= G1MVersion("4200") ? 80 : 64;
}

// A parameter block {size L counting itself, word, L - 8 bytes}, stored
// whole on the forward cursor; null when L is below `minimum`.
uint8_t* ReadParameterBlock(G1MReadContext& context, uint32_t minimum)
{
    uint32_t head[2] = {};
    if (!context.Read(head, sizeof(head)) || head[0] < minimum)
        return nullptr;
    uint8_t* block = context.TakeForward(head[0]);
    if (block == nullptr || !context.Read(block + 8, head[0] - 8u))
        return nullptr;
    std::memcpy(block, head, sizeof(head));
    return block;
}

int64_t ReadClothKind1(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothKind1RecordBytes, &context.Cloth(1), [&](uint8_t* r) {
        return context.Read(r, ClothKind1HeaderBytes(version)) && ReadArrayBackward(context, r, 120, Word(r, 4), 16) &&
               ReadArrayForward(context, r, 128, Word(r, 4), 24) && ReadArrayBackward(context, r, 136, Word(r, 8), 48) &&
               ReadArrayForward(context, r, 144, uint64_t{Word(r, 12)} + Word(r, 16), 4) &&
               ReadArrayForward(context, r, 152, Word(r, 20), 4);
    });
}

int64_t ReadClothKind2(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothKind2RecordBytes, &context.Cloth(2), [&](uint8_t* r) {
        if (!context.Read(r, ClothKind2HeaderBytes(version)))
            return false;
        // Three words moved to the end of the header in the newest layout.
        if (version <= G1MVersion("7200"))
            std::memcpy(r + 80, r + 28, 12);
        return ReadArrayBackward(context, r, 96, Word(r, 8), 32) && ReadArrayForward(context, r, 104, Word(r, 12), 4);
    });
}

// Ranges {first, last} at `offset`: `count` read, or one over every node.
bool ReadRanges(G1MReadContext& context, uint8_t* r, uint32_t offset, uint32_t count, uint32_t nodes)
{
    if (count != 0)
        return ReadArrayForward(context, r, offset, count, 8);
    uint8_t* range = context.TakeForward(8);
    if (range == nullptr)
        return false;
    SetWord(range, 0, 0);
    SetWord(range, 4, nodes - 1);
    SetPointer(r, offset, range);
    return true;
}

bool ReadClothKind3Record(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    if (version <= G1MVersion("9200")) {
        if (!context.Read(r, 216))
            return false;
        SetWord(r, 28, 0);
    } else {
        // The block must hold the 176 header bytes copied from it.
        uint8_t* block = nullptr;
        if (!context.Read(r, 40) || (block = ReadParameterBlock(context, 8 + 176)) == nullptr)
            return false;
        std::memcpy(r + 40, block + 8, 176);
        SetPointer(r, 216, block);
    }
    const uint32_t c1 = Word(r, 4);
    return ReadArrayBackward(context, r, 224, c1, 16) && ReadArrayForward(context, r, 232, c1, 24) &&
           ReadArrayBackward(context, r, 240, Word(r, 8), 48) && ReadArrayForward(context, r, 248, Word(r, 12), 4) &&
           ReadRanges(context, r, 256, Word(r, 20), c1) && ReadArrayForward(context, r, 264, Word(r, 24), 12) &&
           ReadArrayForward(context, r, 272, Word(r, 28), 8);
}

int64_t ReadClothKind3(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothKind3RecordBytes, &context.Cloth(3),
                              [&](uint8_t* r) { return ReadClothKind3Record(context, r, version); });
}

bool ReadClothKind4Record(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    if (!context.Read(r, version >= G1MVersion("1300") ? 40 : 20))
        return false;
    if (version <= G1MVersion("9200")) {
        if (!context.Read(r + 40, 64))
            return false;
    } else {
        // The block must hold the 64 parameter bytes copied from it.
        uint8_t* block = ReadParameterBlock(context, 8 + 64);
        if (block == nullptr)
            return false;
        std::memcpy(r + 40, block + 8, 64);
        SetPointer(r, 104, block);
    }
    const uint32_t n = Word(r, 8);
    return ReadArrayForward(context, r, 112, n, 4) && ReadArrayForward(context, r, 120, n, 36) &&
           ReadArrayForward(context, r, 128, Word(r, 4), 28) && ReadArrayForward(context, r, 136, Word(r, 12), 4) &&
           ReadArrayForward(context, r, 144, Word(r, 16), 8) && ReadSizedItems(context, r, 152, Word(r, 20));
}

int64_t ReadClothKind4(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothKind4RecordBytes, &context.Cloth(4),
                              [&](uint8_t* r) { return ReadClothKind4Record(context, r, version); });
}

// 72-byte entries; files up to "2300" hold 36-byte ones whose first 24
// bytes (two words and four floats) carry over.
bool ReadClothKind5Entries(G1MReadContext& context, uint8_t* r, uint32_t count, uint32_t version)
{
    if (version >= G1MVersion("3300"))
        return ReadArrayForward(context, r, 128, count, 72);
    uint8_t* entries = nullptr;
    if (count != 0) {
        entries = context.TakeForward(uint64_t{count} * 72);
        if (entries == nullptr)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t old[36] = {};
            if (!context.Read(old, sizeof(old)))
                return false;
            std::memcpy(entries + uint64_t{i} * 72, old, 24);
        }
    }
    SetPointer(r, 128, entries);
    return true;
}

// Items of 24 bytes on the backward cursor: 16 bytes read, whose first word
// is k, then a pointer to the k words that follow in the file (forward).
bool ReadWordListItems(G1MReadContext& context, uint8_t* r, uint32_t offset, uint32_t count)
{
    uint8_t* items = nullptr;
    if (count != 0) {
        items = context.TakeBackward(uint64_t{count} * 24);
        if (items == nullptr)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* item = items + uint64_t{i} * 24;
            if (!context.Read(item, 16) || !ReadArrayForward(context, item, 16, Word(item, 0), 4))
                return false;
        }
    }
    SetPointer(r, offset, items);
    return true;
}

bool ReadClothKind5Record(G1MReadContext& context, uint8_t* r, uint32_t version)
{
    if (!context.Read(r, 48))
        return false;
    if (version <= G1MVersion("2300")) {
        SetWord(r, 4, Word(r, 4) & ~4u);
        SetWord(r, 40, 0);
    }
    uint32_t blockSize = 0;
    if (!context.ReadU32(&blockSize) || blockSize < 4)
        return false;
    uint8_t* block = context.TakeForward(blockSize);
    if (block == nullptr || !context.Read(block + 4, blockSize - 4u))
        return false;
    SetWord(block, 0, blockSize);
    SetPointer(r, 48, block);
    const uint32_t nodes = Word(r, 0);
    const uint32_t flags = Word(r, 4);
    return ReadArrayForward(context, r, 56, nodes, 44) &&
           ReadArrayForward(context, r, 64, (flags & 1u) != 0 ? nodes : 0, 32) &&
           ReadArrayForward(context, r, 72, (flags & 2u) != 0 ? nodes : 0, 24) &&
           ReadArrayForward(context, r, 80, Word(r, 8), 4) && ReadArrayForward(context, r, 88, Word(r, 12), 12) &&
           ReadArrayForward(context, r, 96, Word(r, 16), 16) && ReadArrayForward(context, r, 104, Word(r, 20), 12) &&
           ReadArrayForward(context, r, 112, Word(r, 24), 8) && ReadSizedItems(context, r, 120, Word(r, 28)) &&
           ReadClothKind5Entries(context, r, Word(r, 32), version) &&
           ReadArrayForward(context, r, 136, Word(r, 36), 32) &&
           ReadArrayForward(context, r, 144, (flags & 4u) != 0 ? nodes : 0, 4) &&
           ReadWordListItems(context, r, 152, Word(r, 40));
}

int64_t ReadClothKind5(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothKind5GroupBytes, &context.Cloth(5), [&](uint8_t* group) {
        if (!context.Read(group, 36))
            return false;
        const uint32_t records = Word(group, 8);
        uint8_t* list = nullptr;
        if (records != 0) {
            list = context.TakeForward(uint64_t{records} * kClothKind5RecordBytes);
            if (list == nullptr)
                return false;
            for (uint32_t i = 0; i < records; ++i) {
                if (!ReadClothKind5Record(context, list + uint64_t{i} * kClothKind5RecordBytes, version))
                    return false;
            }
        }
        SetPointer(group, 40, list);
        return true;
    });
}

int64_t ReadClothVertexSets(G1MReadContext& context, uint32_t version)
{
    return ReadCountedRecords(context, kClothVertexSetRecordBytes, &context.ClothVertexSets(), [&](uint8_t* r) {
        return context.Read(r, version >= G1MVersion("1100") ? 116 : 100) &&
               ReadArrayBackward(context, r, 120, Word(r, 4), 16) && ReadArrayForward(context, r, 128, Word(r, 4), 24) &&
               ReadArrayBackward(context, r, 136, Word(r, 8), 48) && ReadArrayForward(context, r, 144, Word(r, 12), 4);
    });
}

int64_t ReadClothSets(G1MReadContext& context, uint32_t /*version*/)
{
    return ReadCountedRecords(context, kClothSetRecordBytes, &context.ClothSets(), [&](uint8_t* r) {
        return context.Read(r, 192) && ReadArrayBackward(context, r, 192, Word(r, 4), 16) &&
               ReadArrayForward(context, r, 200, Word(r, 4), 32) && ReadArrayForward(context, r, 208, Word(r, 4), 4) &&
               ReadArrayForward(context, r, 216, Word(r, 12), 4) && ReadArrayForward(context, r, 224, Word(r, 16), 48) &&
               ReadArrayForward(context, r, 232, Word(r, 20), 16) && ReadArrayBackward(context, r, 240, Word(r, 24), 1) &&
               ReadRanges(context, r, 248, Word(r, 28), Word(r, 8));
    });
}

}  // namespace

G1MEntryReader FindG1MClothReader(uint32_t magic, uint32_t kind)
{
    if (magic == G1MTag("NUNO")) {
        switch (kind) {
        case 1: return &ReadClothKind1;
        case 2: return &ReadClothKind2;
        case 3: return &ReadClothKind3;
        case 4: return &ReadClothKind4;
        case 5: return &ReadClothKind5;
        default: return nullptr;
        }
    }
    if (magic == G1MTag("NUNV") && kind == 1)
        return &ReadClothVertexSets;
    if (magic == G1MTag("NUNS") && kind == 1)
        return &ReadClothSets;
    return nullptr;
}

}  // namespace qmgl
