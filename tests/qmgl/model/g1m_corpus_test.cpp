// The seeds of the G1M fuzz target are made by the writers here: this test
// checks that the files in tests/corpus/g1m are what the writers make, and
// rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qmgl/model/g1m_fixture.h"

namespace {

std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds()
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

// The seed folder: beside this source, or found from the working directory
// up (the build tree lies inside the source tree).
std::filesystem::path SeedFolder()
{
    const std::filesystem::path beside =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "corpus" / "g1m";
    if (beside.is_absolute() && std::filesystem::is_directory(beside))
        return beside;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::is_directory(p / "tests" / "corpus" / "g1m"))
            return p / "tests" / "corpus" / "g1m";
        if (p == p.parent_path())
            break;
    }
    return beside;
}

TEST(G1MCorpus, SeedsAreWhatTheWritersMake)
{
    const std::filesystem::path folder = SeedFolder();
    const bool write = std::getenv("QM_WRITE_CORPUS") != nullptr;
    if (write)
        std::filesystem::create_directories(folder);
    for (const auto& seed : Seeds()) {
        const std::filesystem::path path = folder / seed.first;
        if (write) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.second.data()), static_cast<std::streamsize>(seed.second.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.second) << seed.first;
    }
}

}  // namespace
