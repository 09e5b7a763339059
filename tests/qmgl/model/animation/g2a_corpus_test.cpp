// The seeds of the G2A fuzz target are made by the writer here: this test
// checks that the files in tests/corpus/g2a are what the writer makes, and
// rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "qmgl/model/animation/g2a_animation.h"
#include "support/model/g2a_writer.h"
#include "support/seed_corpus.h"

namespace g2acorpus {

using testsupport::G2ACubic;
using testsupport::G2ACurveSpec;
using testsupport::G2ASpec;

testsupport::SeedFiles Seeds()
{
    testsupport::SeedFiles seeds;
    const G2ACurveSpec rotation{0, {0, 5}, {G2ACubic({0, 0, 1}, {1, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}),
                                           G2ACubic({0.25f, 0, 0}, {0, 2, 0}, {0, 0, 0}, {1, 1, 1})}};
    const G2ACurveSpec translation{1, {0}, {G2ACubic({1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {0, 0, 0})}};
    const G2ACurveSpec scale{2, {}, {G2ACubic({1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})}};
    for (const char* version : {"0100", "0200", "0300", "0400", "0500"}) {
        G2ASpec spec;
        spec.version = version;
        spec.frameCount = 12;
        spec.kind = std::string(version) >= "0300" ? 1 : 0;
        spec.targetIndex = 3;
        spec.entries.push_back({0, {rotation, translation, scale}});
        spec.entries.push_back({1, {translation}});
        spec.entries.push_back({2, {}});
        seeds.emplace_back(std::string("joints_") + version, testsupport::BuildG2A(spec).bytes);
    }
    G2ASpec morph;
    morph.version = "0400";
    morph.kind = 2;
    morph.frameCount = 8;
    morph.entries.push_back({0, {translation}});
    morph.entries.push_back({1, {rotation}});
    seeds.emplace_back("morph_weights", testsupport::BuildG2A(morph).bytes);
    // The longest animation the reader takes, and one frame more.
    G2ASpec longest;
    longest.frameCount = qmgl::kG2AMaxFrames;
    longest.entries.push_back({0, {rotation, translation, scale}});
    seeds.emplace_back("frames_at_the_limit", testsupport::BuildG2A(longest).bytes);
    longest.frameCount = qmgl::kG2AMaxFrames + 1;
    seeds.emplace_back("frames_past_the_limit", testsupport::BuildG2A(longest).bytes);
    return seeds;
}

TEST(G2ACorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("g2a", Seeds());
}

}  // namespace g2acorpus
