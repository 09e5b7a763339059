// The seeds of the terrain data fuzz target: the first byte chooses the
// buffer creator's way, the rest is a terrain file of each layout.
#include <gtest/gtest.h>

#include "support/collision/collision_writer.h"
#include "support/device/g1t_writer.h"
#include "support/seed_corpus.h"
#include "support/collision/terrain_writer.h"

namespace {

std::vector<uint8_t> TerrainCorpusSeed(uint8_t way, const testsupport::TerrainFileSpec& spec)
{
    std::vector<uint8_t> seed = {way};
    const std::vector<uint8_t> file = testsupport::WriteTerrainFile(spec);
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

TEST(TerrainCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::G1TTextureSpec texture;
    texture.pixels = {1, 2, 3, 4};
    const std::vector<uint8_t> pack = testsupport::G1TWriter().Texture(texture).Build();
    const std::vector<uint8_t> heightMap = testsupport::HeightMapImage(testsupport::HeightMapSpec{});

    testsupport::TerrainFileSpec full = testsupport::SampleTerrainSpec();
    full.countsFlags = 1;
    full.layerPack = full.packA = full.packB = full.packC = pack;
    full.heightMap = heightMap;
    testsupport::TerrainFileSpec old = testsupport::SampleTerrainSpec();
    old.version = "0240";
    old.shaderKind = 3;
    testsupport::TerrainFileSpec qmfc = testsupport::SampleTerrainSpec();
    qmfc.tag = "QMFC";
    qmfc.version = "0010";
    qmfc.indexSize = 4;
    qmfc.patches[2].indexOffsetBytes = 100;
    qmfc.layerPack = pack;
    qmfc.heightMap = heightMap;

    testsupport::CheckOrWriteSeedCorpus("terrain_data", {
                                                            {"qmfk_0280_all_sections", TerrainCorpusSeed(0, full)},
                                                            {"qmfk_0240_scratch", TerrainCorpusSeed(1, old)},
                                                            {"qmfc_0010", TerrainCorpusSeed(0, qmfc)},
                                                        });
}

}  // namespace
