// The seeds of the G1H fuzz target are made by the writers here: this test
// checks that the files in tests/corpus/g1h are what the writers make, and
// rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "qmgl/model/g1m_fixture.h"
#include "support/model/g1h_writer.h"
#include "support/model/g1m_writer.h"
#include "support/seed_corpus.h"

namespace g1hcorpus {

std::vector<uint8_t> Target(float shift)
{
    testsupport::G1MOneMeshSpec mesh;
    for (int v = 0; v < 3; ++v)
        mesh.positionsAndNormals.push_back({shift, 0, 0, 0, 0, 1});
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
    return writer.Build();
}

TEST(G1HCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::SeedFiles seeds;
    for (const char* version : {"0200", "1200", "2200"}) {
        testsupport::G1HSpec spec;
        spec.version = version;
        spec.partSizes = {1, 1};
        spec.entries.push_back({0, {Target(1), Target(2)}});
        spec.entries.push_back({0, {Target(3)}, 8});
        seeds.emplace_back(std::string("sets_") + version, testsupport::BuildG1H(spec));
    }
    testsupport::CheckOrWriteSeedCorpus("g1h", seeds);
}

}  // namespace g1hcorpus
