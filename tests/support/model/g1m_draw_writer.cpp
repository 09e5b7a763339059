#include "support/model/g1m_draw_writer.h"

#include "support/model/g1m_writer.h"

namespace testsupport {
namespace {

void Group(ByteWriter& groups, uint32_t list, const std::vector<G1MDrawEntrySpec>& entries)
{
    uint32_t countB = 0;
    for (const G1MDrawEntrySpec& entry : entries)
        countB += entry.secondRange ? 1 : 0;
    const uint32_t countA = static_cast<uint32_t>(entries.size()) - countB;
    // skeleton 0, list, not read, A, B, four palette words ("4400": long headers)
    groups.U32(0).U32(list).U32(0).U32(countA).U32(countB);
    groups.U32(0).U32(0).U32(0).U32(0);
    std::vector<const G1MDrawEntrySpec*> ordered;
    for (bool second : {false, true})
        for (const G1MDrawEntrySpec& entry : entries)
            if (entry.secondRange == second)
                ordered.push_back(&entry);
    for (const G1MDrawEntrySpec* spec : ordered) {
        const G1MDrawEntrySpec& entry = *spec;
        std::string name = entry.name.substr(0, 16);
        name.resize(16, '\0');
        for (char c : name)
            groups.U8(static_cast<uint8_t>(c));
        groups.U16(entry.kind).U8(entry.c).U8(0).U16(0).U16(0).U32(static_cast<uint32_t>(entry.submeshes.size()));
        for (uint32_t submesh : entry.submeshes)
            groups.U32(submesh);
    }
}

}  // namespace

ByteWriter G1MDrawModelGeometry(const std::vector<G1MDrawEntrySpec>& entries,
                                const std::vector<G1MDrawEntrySpec>& list1)
{
    G1MGeometryWriter geometry;
    geometry.Bounds({-1, -1, -1}, {1, 1, 1});

    ByteWriter inputs;
    inputs.U32(2).U32(0);
    for (uint8_t state : {uint8_t{5}, uint8_t{7}}) {
        for (uint32_t i = 0; i < 64; ++i)
            inputs.U8(i == 62 ? state : 0);
    }
    geometry.Section(1, inputs);

    ByteWriter materials;
    materials.U32(1).U32(0).U32(0).U32(0).U32(0xFFFF);  // no textures, no stages, no special map
    geometry.Section(2, materials);

    ByteWriter params;
    params.U32(1).U32(1);
    params.U32(16 + 4 + 8).U32(4).U32(0x00070001).U16(1).U16(2).Chars("fBW").U8(0).F32(0.5f).F32(0.25f);
    geometry.Section(3, params);

    ByteWriter buffers;
    buffers.U32(3);
    for (uint32_t stride : {12u, 16u, 8u}) {
        buffers.U32(0).U32(stride).U32(4).U32(0);
        for (uint32_t b = 0; b < 4 * stride; ++b)
            buffers.U8(static_cast<uint8_t>(b));
    }
    geometry.Section(4, buffers);

    ByteWriter layouts;
    layouts.U32(2);
    layouts.U32(1).U32(0).U32(1);
    layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);  // stream 0: position
    layouts.U32(2).U32(1).U32(2).U32(2);
    layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);  // stream 0: position
    layouts.I16(1).I16(0).U8(1).U8(3).U8(0).U8(0);  // stream 1: a second input
    geometry.Section(5, layouts);

    ByteWriter maps;
    maps.U32(1).U32(1).U32(0).U32(0).U32(0);
    geometry.Section(6, maps);

    ByteWriter indices;
    indices.U32(2);
    for (uint32_t count : {9u, 12u}) {
        indices.U32(count).U32(16).U32(0);
        for (uint32_t i = 0; i < count; ++i)
            indices.U16(static_cast<uint16_t>(i % 4));
        indices.Align(4);
    }
    geometry.Section(7, indices);

    ByteWriter submeshes;
    submeshes.U32(3);
    // flags (bit 0: own input format), layout, joint map, input format, -, parameter list, material, index buffer, ranges
    submeshes.U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1);
    submeshes.U32(4).U32(0).U32(0).U32(0).U32(3);
    submeshes.U32(1).U32(1).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(3);
    for (uint32_t first : {0u, 3u, 6u})
        submeshes.U32(4).U32(0).U32(0).U32(first).U32(3);
    submeshes.U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(1);
    submeshes.U32(4).U32(0).U32(0).U32(3).U32(6);
    geometry.Section(8, submeshes);

    ByteWriter groups;
    groups.U32(list1.empty() ? 1 : 2);
    Group(groups, 0, entries);
    if (!list1.empty())
        Group(groups, 1, list1);
    geometry.Section(9, groups);
    return geometry.Build();
}

}  // namespace testsupport
