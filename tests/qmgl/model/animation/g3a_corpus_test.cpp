// The seeds of the G3A fuzz target are made by the writer here: this test
// checks that the files in tests/corpus/g3a are what the writer makes, and
// rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "qmgl/model/animation/g3a_blocks.h"
#include "support/model/g3a_writer.h"
#include "support/seed_corpus.h"

namespace g3acorpus {

TEST(G3ACorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    const std::vector<float> x{1.5f, -0.5f, 0.25f, 0.75f, -1.0f, 0.5f, 0.125f, 2.0f};
    for (int32_t type = 1; type <= 8; ++type) {
        testsupport::G3ASpec spec;
        spec.type = type;
        spec.blockLength = 8;
        spec.blockCount = 2;
        spec.idMode = type % 2;
        for (int32_t joint = 0; joint < 2; ++joint) {
            testsupport::G3ATrackSpec track;
            track.jointId = joint;
            for (int32_t c = 0; c < qmgl::G3AChannelCount(type); ++c)
                track.channels.push_back({{0.5f, 0.3f, x}, {1.0f, 0.7f + 0.03f * float(c), x}});
            spec.tracks.push_back(track);
        }
        seeds.emplace_back("type_" + std::to_string(type), testsupport::BuildG3A(spec));
    }
    testsupport::CheckOrWriteSeedCorpus("g3a", seeds);
}

}  // namespace g3acorpus
