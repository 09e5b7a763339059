// The seeds of the G1M fuzz target are made by the writers here: this test
// checks that the files in tests/corpus/g1m are what the writers make, and
// rewrites them when QM_WRITE_CORPUS is set. The input the fuzzer found
// (vertex_buffer_past_the_file: a vertex buffer of 2 GB declared in a file
// of 1327 bytes) lies beside them as it was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/model/g1m_fixture.h"
#include "support/seed_corpus.h"

namespace {

std::vector<std::pair<std::string, std::vector<uint8_t>>> G1mCorpusSeeds()
{
    using testsupport::G1MWriter;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.emplace_back("full_model", g1mtest::FullModel().Build());
    for (const char* version : {"0400", "1400", "4400"}) {
        testsupport::G1MOneMeshSpec spec;
        spec.version = version;
        seeds.emplace_back(std::string("one_mesh_") + version,
                           G1MWriter()
                               .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()))
                               .Chunk("G1MG", version, testsupport::G1MOneMeshGeometry(spec))
                               .Build());
    }
    seeds.emplace_back("head_only", G1MWriter().SizeVersion("9100").Build());
    seeds.emplace_back("collision_0300",
                       G1MWriter().Chunk("COLL", "0300", testsupport::G1MEntryList({g1mtest::CollisionShapes(false)})).Build());
    return seeds;
}

TEST(G1MCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::CheckOrWriteSeedCorpus("g1m", G1mCorpusSeeds());
}

}  // namespace
