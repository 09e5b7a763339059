// The seeds of the PAC0 fuzz target are made by the writer here: this test
// checks that the files in tests/corpus/pac0 are what the writer makes, and
// rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "support/model/pac0_writer.h"
#include "support/seed_corpus.h"

namespace pac0corpus {

TEST(PAC0Corpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    testsupport::PAC0Spec three;
    three.rateCode = 60;
    three.basePoses = {0, 1, 2};
    three.channels[0] = {{1, 127, 4}, {2, 60, 3}, {0, 10, 0}};
    three.channels[1] = {{2, 0, 2}};
    three.channels[2] = {{1, 100, 1}, {5, 127, 9}};
    seeds.emplace_back("three_channels", testsupport::BuildPAC0(three));
    testsupport::PAC0Spec one;
    one.channels[0] = {{0, 127, 1}, {1, 127, 1}};
    seeds.emplace_back("one_channel", testsupport::BuildPAC0(one));
    testsupport::CheckOrWriteSeedCorpus("pac0", seeds);
}

}  // namespace pac0corpus
