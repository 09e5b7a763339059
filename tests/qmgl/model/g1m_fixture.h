// The hand-built G1M files of the model tests: a "3300" file with every
// chunk kind the loader reads (two skeletons, matrices, one mesh, collision,
// extra, cloth, soft-body and hair entries), and the pieces it is made of,
// so that single tests can vary one chunk. Header-only.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/byte_writer.h"
#include "support/model/g1m_writer.h"

namespace g1mtest {

using testsupport::ByteWriter;
using testsupport::G1MCountedEntry;

// A field of a loaded record, and a pointer stored in one.
template <typename T>
T At(const uint8_t* record, uint32_t offset)
{
    T value{};
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

inline const uint8_t* Pointer(const uint8_t* record, uint32_t offset)
{
    return At<const uint8_t*>(record, offset);
}

inline ByteWriter Words(std::initializer_list<uint32_t> words)
{
    ByteWriter out;
    for (uint32_t w : words)
        out.U32(w);
    return out;
}

// `bytes` bytes of a header whose 32-bit words at the given offsets are set.
inline ByteWriter Header(uint32_t bytes, std::initializer_list<std::pair<uint32_t, uint32_t>> words)
{
    std::vector<uint8_t> raw(bytes, 0);
    for (const auto& w : words) {
        for (int i = 0; i < 4; ++i)
            raw.at(w.first + i) = static_cast<uint8_t>(w.second >> (8 * i));
    }
    ByteWriter out;
    out.Bytes(raw.data(), raw.size());
    return out;
}

inline ByteWriter Join(std::initializer_list<ByteWriter> parts)
{
    ByteWriter out;
    for (const ByteWriter& part : parts)
        out.Bytes(part.Data(), part.Size());
    return out;
}

inline ByteWriter Fill(uint32_t bytes, uint8_t value)
{
    ByteWriter out;
    out.Fill(bytes, value);
    return out;
}

inline testsupport::G1MSkeletonSpec FirstSkeleton()
{
    testsupport::G1MSkeletonSpec spec;
    spec.ids = {0, 1, -1};  // odd: two padding bytes
    spec.joints.resize(2);
    spec.joints[0].position[0] = 5.0f;
    spec.joints[1].parent = 0;
    spec.joints[1].position[1] = 2.0f;
    return spec;
}

inline testsupport::G1MSkeletonSpec SecondSkeleton()
{
    testsupport::G1MSkeletonSpec spec;
    spec.ids = {0};
    // Extra counts from index 1 on, as complements: 0xFFFD adds 2 joints.
    spec.extra = {5, static_cast<int16_t>(0xFFFD)};
    spec.gapBytes = 8;
    spec.joints.resize(1);
    spec.joints[0].parent = static_cast<int32_t>(0x80000003u);  // attached to the parent model
    return spec;
}

// COLL kind 1: one group of two shapes (type 0 scaled, type 2 kept).
inline ByteWriter CollisionShapes(bool longShapes)
{
    ByteWriter e;
    e.U32(1).U32(0).U32(1).U32(7).U32(2);
    for (uint32_t type : {0u, 2u}) {
        ByteWriter shape;
        shape.U32(type).Fill(12).F32(3.0f).F32(1.0f).F32(1.0f).F32(0.0f);
        shape.F32(2).F32(0).F32(0).F32(0).F32(0).F32(4).F32(0).F32(0).F32(0).F32(0).F32(0.5f).F32(0);
        shape.Fill(16, 0x11);
        if (longShapes)
            shape.U16(0x1234).U16(0x5678).Fill(12, 0x22);
        e.Bytes(shape.Data(), shape.Size());
    }
    return e;
}

inline ByteWriter CollisionBlobs()
{
    ByteWriter e;
    e.U32(2).U32(0).U32(1).U32(12).U32(5).U32(0xB10B);
    return e;
}

inline ByteWriter ClothKind1()
{
    return G1MCountedEntry(1, 1, Join({Header(116, {{4, 1}, {8, 1}, {12, 1}, {20, 1}}), Fill(16, 1), Fill(24, 2),
                                       Fill(48, 3), Fill(4, 4), Fill(4, 5)}));
}

inline ByteWriter ClothKind2()  // "4200" to "7200" layout: 80-byte header
{
    return G1MCountedEntry(2, 1, Join({Header(80, {{8, 1}, {12, 1}, {28, 0x28}, {32, 0x32}, {36, 0x36}}),
                                       Fill(32, 6), Fill(4, 7)}));
}

inline ByteWriter ClothKind3Full()  // up to "9200": the whole header in the file
{
    return G1MCountedEntry(3, 1, Join({Header(216, {{4, 2}, {24, 1}, {28, 9}}), Fill(32, 8), Fill(48, 9), Fill(12, 10)}));
}

inline ByteWriter ClothKind4()  // from "1300": 40-byte header and a parameter block
{
    ByteWriter block;
    block.U32(72).U32(0xB4).Fill(64, 0x40);
    ByteWriter item;
    item.U32(0x17).U16(0).U16(12).U32(0x17E4);
    return G1MCountedEntry(4, 1, Join({Header(40, {{4, 1}, {8, 1}, {20, 1}}), block, Fill(4, 11), Fill(36, 12),
                                       Fill(28, 13), item}));
}

inline ByteWriter ClothKind5Old()  // up to "2300": 36-byte entries
{
    ByteWriter group = Header(36, {{8, 1}});
    ByteWriter record = Header(48, {{0, 1}, {4, 7}, {8, 1}, {32, 1}, {40, 5}});
    ByteWriter block;
    block.U32(8).U32(0xB1);
    ByteWriter entry;
    entry.U32(1).U32(2).F32(1).F32(2).F32(3).F32(4).Fill(12, 0x77);
    return G1MCountedEntry(5, 1, Join({group, record, block, Fill(44, 14), Fill(32, 15), Fill(24, 16), Fill(4, 17),
                                       entry}));
}

inline ByteWriter ClothVertexSet()  // "1100" and later: 116-byte header
{
    return G1MCountedEntry(1, 1, Join({Header(116, {{4, 1}, {12, 1}}), Fill(16, 18), Fill(24, 19), Fill(4, 20)}));
}

inline ByteWriter ClothSet()
{
    return G1MCountedEntry(1, 1, Join({Header(192, {{4, 1}, {8, 3}}), Fill(16, 21), Fill(32, 22), Fill(4, 23)}));
}

// SOFT kind 1 of "2100": 36-byte header, one 68-byte sub-record whose float
// at 64 is 1.0, one 104-byte item with one slot, one 40-byte item with two
// slots, one variable item and one word-16 array.
inline ByteWriter SoftBodyOld()
{
    ByteWriter header = Header(36, {{4, 1}, {8, 1}, {12, 1}, {16, 1}});
    ByteWriter sub;
    for (uint32_t i = 0; i < 16; ++i)
        sub.U32(0x100 + i);
    sub.F32(1.0f);
    ByteWriter item = Header(40, {{36, 1}});
    item.U32(3).U32(4).Fill(32, 0x33);
    ByteWriter link;
    link.U32(0).U8(2).Fill(3).U32(6).U32(7);
    ByteWriter variable;
    variable.U32(0).U32(1).U32(0x7A);
    return G1MCountedEntry(1, 1, Join({header, sub, item, link, variable, Fill(4, 24)}));
}

inline ByteWriter SoftBodyLinks()
{
    return G1MCountedEntry(2, 1, Join({Header(20, {{16, 1}}), Fill(72, 25)}));
}

// HAIR "1100": one strand over points (0, 0, 0) and (0, 0, 1).
inline ByteWriter HairOld()
{
    ByteWriter header = Header(52, {{4, 1}, {8, 1}, {12, 2}, {16, 0x16}, {20, 0x20}, {24, 0x24}, {48, 33}});
    ByteWriter strand = Header(28, {{24, 0}});
    ByteWriter tail;
    tail.U32(0xBEEF).F32(0).F32(0).F32(0).F32(0).F32(0).F32(1);
    return G1MCountedEntry(1, 1, Join({header, strand, tail}));
}

inline ByteWriter ExtraBody()
{
    ByteWriter record1 = Header(48, {{0, 0xFFFFFFFFu}});
    return testsupport::G1MEntryList({G1MCountedEntry(1, 1, record1), G1MCountedEntry(2, 1, Fill(32, 26))});
}

inline testsupport::G1MWriter FullModel()
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()));
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(SecondSkeleton()));
    std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 16> moved = identity;
    moved[12] = 4.0f;
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({identity, moved}));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry({}));
    writer.Chunk("COLL", "1300", testsupport::G1MEntryList({CollisionShapes(true), CollisionBlobs()}));
    writer.Chunk("EXTR", "0100", ExtraBody());
    writer.Chunk("NUNO", "5200", testsupport::G1MEntryList({ClothKind1()}));
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({ClothKind2(), ClothKind3Full()}));
    writer.Chunk("NUNO", "1300", testsupport::G1MEntryList({ClothKind4()}));
    writer.Chunk("NUNO", "2300", testsupport::G1MEntryList({ClothKind5Old()}));
    writer.Chunk("NUNV", "1100", testsupport::G1MEntryList({ClothVertexSet()}));
    writer.Chunk("NUNS", "0100", testsupport::G1MEntryList({ClothSet()}));
    writer.Chunk("SOFT", "2100", testsupport::G1MEntryList({SoftBodyOld(), SoftBodyLinks()}));
    writer.Chunk("HAIR", "1100", testsupport::G1MEntryList({HairOld()}));
    return writer;
}

}  // namespace g1mtest
