// The seeds of the TGA, layout font and mesh pane fuzz targets are made by
// the writers here: this test checks that the files in tests/corpus/ are
// what the writers make, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_writer.h"
#include "support/scl/n1g_writer.h"
#include "support/seed_corpus.h"
#include "support/scl/tga_writer.h"

namespace {

testsupport::SeedFiles TgaSeeds()
{
    using testsupport::TgaImage;
    testsupport::SeedFiles seeds;
    TgaImage rgba;
    rgba.width = 2;
    rgba.height = 2;
    rgba.descriptor = 0x20;
    rgba.id = {'s', 'e', 'e', 'd'};
    rgba.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    seeds.emplace_back("true_colour_32", rgba.Build());
    TgaImage runs;
    runs.type = 10;
    runs.depth = 24;
    runs.width = 4;
    runs.height = 2;
    runs.descriptor = 0x10;
    testsupport::TgaRunPacket(&runs.data, 5, {1, 2, 3});
    testsupport::TgaRawPacket(&runs.data, {4, 5, 6, 7, 8, 9, 10, 11, 12}, 3);
    seeds.emplace_back("run_length_24", runs.Build());
    TgaImage mapped;
    mapped.type = 9;
    mapped.depth = 8;
    mapped.width = 3;
    mapped.height = 1;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapEntryBits = 32;
    mapped.map = {1, 2, 3, 4, 5, 6, 7, 8};
    testsupport::TgaRunPacket(&mapped.data, 2, {1});
    testsupport::TgaRawPacket(&mapped.data, {0}, 1);
    seeds.emplace_back("mapped_run_length", mapped.Build());
    TgaImage grey;
    grey.type = 3;
    grey.depth = 16;
    grey.width = 2;
    grey.height = 1;
    grey.data = {9, 200, 10, 100};
    seeds.emplace_back("grey_16", grey.Build());
    return seeds;
}

testsupport::SeedFiles FontSeeds()
{
    testsupport::N1GSubFont face = testsupport::UniformSubFont(u"!ab\u3042", 6, 8, 7);
    testsupport::N1GSubFont wide = testsupport::UniformSubFont(u"ab\r\n", 10, 12, 11);
    wide.glyphs[1].encoding = 2;
    testsupport::SeedFiles seeds;
    seeds.emplace_back("two_faces", testsupport::N1GWriter().SubFont(face).SubFont(wide).Build());
    return seeds;
}

// Kind-8 records: counts, 40-byte vertices, 32-bit indices, then animator
// and draw bytes (low two bits: select, move, colour, draw).
testsupport::SeedFiles MeshSeeds()
{
    testsupport::SeedFiles seeds;
    testsupport::ByteWriter quad;
    quad.U32(4).U32(6);
    for (uint32_t i = 0; i < 4; ++i) {
        quad.F32(static_cast<float>(i & 1)).F32(static_cast<float>(i >> 1)).F32(0.0f);
        for (int set = 0; set < 3; ++set)
            quad.F32(static_cast<float>(i & 1)).F32(static_cast<float>(i >> 1));
        quad.U32(0xFFFFFFFFu);
    }
    for (int32_t index : {0, 1, 2, 1, 3, 2})
        quad.I32(index);
    quad.U8(0x10).U8(0x05).U8(0x03).U8(0x02).U8(0x03).U8(0x03);  // select vertex 0, move, draw, colour, draw twice
    const std::vector<uint8_t> quadRecord = quad.Take();
    seeds.emplace_back("quad_animated", quadRecord);
    // The same quad in package storage (bit 7 of the first byte): four
    // handles fill its slots, a fifth is refused, then a draw.
    testsupport::ByteWriter package;
    package.Bytes(quadRecord.data(), quadRecord.size() - 6);
    package.U8(0x80).U8(0x10).U8(0x14).U8(0x18).U8(0x1C).U8(0x10).U8(0x03);
    seeds.emplace_back("quad_package_full", package.Take());
    testsupport::ByteWriter outside;
    outside.U32(1).U32(3).Fill(40).I32(0).I32(1).I32(0);  // index 1 of a one-vertex mesh
    seeds.emplace_back("index_outside", outside.Take());
    testsupport::ByteWriter empty;
    empty.U32(0).U32(0).U8(0x03);
    seeds.emplace_back("empty_marker", empty.Take());
    return seeds;
}

TEST(LayoutCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::CheckOrWriteSeedCorpus("tga_texture", TgaSeeds());
    testsupport::CheckOrWriteSeedCorpus("layout_font", FontSeeds());
    testsupport::CheckOrWriteSeedCorpus("mesh_pane", MeshSeeds());
}

}  // namespace
