// The seeds of the animation fuzz target are made by the writer here: this
// test checks that the files in tests/corpus/g1a are what the writer makes,
// and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/g1a_writer.h"

namespace g1acorpus {

using testsupport::ConstantCurve;
using testsupport::G1AEntrySpec;
using testsupport::G1ASpec;

std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.emplace_back("empty_0042", testsupport::BuildG1A(G1ASpec{}).bytes);

    G1ASpec joints;
    joints.version = "0045";
    const testsupport::G1ACurveSpec rising{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -1.0f, 2.0f}}, {0.5f, 1.0f}};
    for (int32_t type = 0; type <= 9; ++type) {
        G1AEntrySpec entry{type, {type, {}}};
        for (int c = 0; c < 10; ++c)
            entry.track.curves.push_back(c % 2 == 0 ? rising : ConstantCurve(1.0f));
        joints.groups.push_back({entry});
    }
    seeds.emplace_back("joint_types", testsupport::BuildG1A(joints).bytes);

    G1ASpec lights;
    lights.version = "0043";
    lights.kind = 4;
    for (int32_t type : {101, 102, 201, 202, 203, 401}) {
        G1AEntrySpec entry{type, {type, {}}};
        for (int c = 0; c < 18; ++c)
            entry.track.curves.push_back(ConstantCurve(0.1f * (c + 1)));
        lights.groups.push_back({entry});
    }
    seeds.emplace_back("cameras_and_lights", testsupport::BuildG1A(lights).bytes);
    return seeds;
}

std::filesystem::path G1ASeedFolder()
{
    const std::filesystem::path beside =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "corpus" / "g1a";
    if (beside.is_absolute() && std::filesystem::is_directory(beside))
        return beside;
    for (std::filesystem::path p = std::filesystem::current_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::is_directory(p / "tests" / "corpus" / "g1a"))
            return p / "tests" / "corpus" / "g1a";
        if (p == p.parent_path())
            break;
    }
    return beside;
}

TEST(G1ACorpus, SeedsAreWhatTheWriterMakes)
{
    const std::filesystem::path folder = G1ASeedFolder();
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

}  // namespace g1acorpus
