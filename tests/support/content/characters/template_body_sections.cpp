#include "support/content/characters/template_body_sections.h"

#include <array>
#include <cstdint>

#include "support/byte_writer.h"
#include "support/model/g1m_writer.h"

namespace testsupport::template_body {
namespace {

// Her joints the records name: the trunk and the head.
constexpr uint32_t kTrunkJoint = 2;
constexpr uint32_t kHeadJoint = 3;

// COLL kind 2: a word, the blob count, then each blob {its size counting
// its own 8 bytes, a word, the rest}: one blob of two floats.
ByteWriter CollisionBlobs()
{
    ByteWriter entry;
    entry.U32(2).U32(0).U32(1);
    entry.U32(16).U32(kTrunkJoint).F32(20.0f).F32(30.0f);
    return entry;
}

// EXTR: kind 1's 48-byte records open with two joint ids (the head under
// the trunk), kind 2's are 32 bytes.
ByteWriter Extras()
{
    ByteWriter first;
    first.U32(kHeadJoint).U32(kTrunkJoint).Fill(40);
    ByteWriter second;
    second.U32(kTrunkJoint).Fill(28);
    return G1MEntryList({G1MCountedEntry(1, 1, first), G1MCountedEntry(2, 1, second)});
}

// SOFT "2100" kind 1: a 36-byte header {0, items 1, links 1, variable
// items 0, words 1, 0 ...}, its one 68-byte sub-record, the item (its 40
// bytes with one slot, the slot, 32 bytes), the link (8 bytes naming two
// slots, the slots) and the one word of the header's word array.
ByteWriter SoftBody()
{
    ByteWriter header;
    header.U32(0).U32(1).U32(1).U32(0).U32(1).Fill(16);
    ByteWriter sub;
    sub.F32(1.0f).Fill(52).F32(0.5f).F32(0.0f).F32(1.0f);
    ByteWriter item;
    item.U32(kTrunkJoint).Fill(32).U32(1);
    item.U32(kTrunkJoint).U32(0).Fill(32);
    ByteWriter link;
    link.U32(0).U8(2).Fill(3).U32(0).U32(1);
    ByteWriter words;
    words.U32(kTrunkJoint);
    ByteWriter body;
    for (const ByteWriter* part : {&header, &sub, &item, &link, &words})
        body.Bytes(part->Data(), part->Size());
    return G1MCountedEntry(1, 1, body);
}

// SOFT kind 2: one 20-byte link record naming one 72-byte entry.
ByteWriter SoftBodyLinks()
{
    ByteWriter body;
    body.U32(0).U32(0).U32(0).U32(0).U32(1).Fill(72);
    return G1MCountedEntry(2, 1, body);
}

// HAIR "1100": a 52-byte header {0, strands 2, words 1, points 4, the
// 12 bytes of its direction, ...}, two 28-byte strands starting at points 0
// and 2, then the word and the points: each strand hangs 12 down the back of
// her head.
ByteWriter HairSet()
{
    ByteWriter body;
    body.U32(0).U32(2).U32(1).U32(4).F32(0.0f).F32(-1.0f).F32(0.0f).Fill(20).U32(kHeadJoint);
    for (uint32_t first : {0u, 2u})
        body.U32(kHeadJoint).Fill(20).U32(first);
    body.U32(kHeadJoint);
    constexpr std::array<std::array<float, 3>, 4> kPoints{{{-4, 164, -10}, {-4, 152, -11}, {4, 164, -10}, {4, 152, -11}}};
    for (const std::array<float, 3>& p : kPoints)
        body.F32(p[0]).F32(p[1]).F32(p[2]);
    return G1MCountedEntry(1, 1, body);
}

}  // namespace

void AddBodySections(G1MWriter& writer)
{
    writer.Chunk("COLL", "1300", G1MEntryList({CollisionBlobs()}));
    writer.Chunk("EXTR", "0100", Extras());
    writer.Chunk("SOFT", "2100", G1MEntryList({SoftBody(), SoftBodyLinks()}));
    writer.Chunk("HAIR", "1100", G1MEntryList({HairSet()}));
}

}  // namespace testsupport::template_body
