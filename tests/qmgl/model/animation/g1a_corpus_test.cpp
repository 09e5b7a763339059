// The seeds of the animation fuzz target are made by the writer here: this
// test checks that the files in tests/corpus/g1a are what the writer makes,
// and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model/g1a_writer.h"
#include "support/seed_corpus.h"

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

TEST(G1ACorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("g1a", Seeds());
}

}  // namespace g1acorpus
