// The seeds of the package fuzz targets are made by the package writer: this
// test checks that the files in tests/corpus/<target> are what the writers
// make, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/device/g1t_writer.h"
#include "support/package_writer.h"
#include "support/seed_corpus.h"
#include "support/collision/terrain_writer.h"

namespace {

TEST(PackageCorpus, ModelPackageSeedsAreWhatTheWriterMakes)
{
    testsupport::G1TTextureSpec texture;
    texture.pixels = testsupport::PatternBytes(4, 1);
    testsupport::ModelPackageSpec spec;
    spec.names = {"body", "head"};
    spec.countWord = 2;
    spec.blobs = {testsupport::G1MWriter().Build(), testsupport::G1TWriter().Texture(texture).Build()};
    spec.entries = {{0, 0, 1, -1}, {-1, 0, -1, -1}};
    testsupport::ModelPackageSpec sdp = spec;
    sdp.magic = 0x53445031u;
    sdp.entries = {{4, 0, -1, -1}, {5, 1, 0, -1}};
    testsupport::CheckOrWriteSeedCorpus(
        "model_package", {{"two_entries", testsupport::BuildModelPackage(spec).bytes},
                          {"sdp_magic", testsupport::BuildModelPackage(sdp).bytes}});
}

std::vector<uint8_t> Animation()
{
    testsupport::G1ASpec spec;
    spec.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
    return testsupport::BuildG1A(spec).bytes;
}

TEST(PackageCorpus, MotionPackageSeedsAreWhatTheWriterMakes)
{
    testsupport::ItemPackageSpec spec;
    spec.items = {Animation(), {}, Animation()};
    spec.nameIndex = testsupport::BuildNameIndexBlock({"idle", "none", "walk"});
    testsupport::ItemPackageSpec bare;
    bare.items = {Animation()};
    bare.withSizes = false;
    testsupport::CheckOrWriteSeedCorpus("motion_package", {{"three_named", testsupport::BuildItemPackage(spec).bytes},
                                                           {"no_sizes", testsupport::BuildItemPackage(bare).bytes}});
}

TEST(PackageCorpus, TerrainPackageSeedsAreWhatTheWriterMakes)
{
    testsupport::ItemPackageSpec terrain;
    terrain.items = {testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec())};
    testsupport::ItemPackageSpec three = terrain;
    three.items.push_back(std::vector<uint8_t>(16, 1));
    three.items.push_back(std::vector<uint8_t>(16, 2));
    testsupport::CheckOrWriteSeedCorpus("terrain_package", {{"terrain_only", testsupport::BuildItemPackage(terrain).bytes},
                                                            {"three_items", testsupport::BuildItemPackage(three).bytes}});
}

}  // namespace
