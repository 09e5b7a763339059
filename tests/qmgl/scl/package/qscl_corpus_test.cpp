// The seeds of the layout package fuzz target.
#include <gtest/gtest.h>

#include "support/scl/qscl_body_writer.h"
#include "support/scl/qscl_writer.h"
#include "support/seed_corpus.h"

namespace {

testsupport::SeedFiles QsclCorpusSeeds()
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("three_panes", testsupport::QsclSamplePackage(3, 2, 2, 6));
    seeds.emplace_back("one_pane_no_curves", testsupport::QsclSamplePackage(1, 0, 1, 4));
    seeds.emplace_back("eight_panes", testsupport::QsclSamplePackage(8, 6, 3, 21));
    seeds.emplace_back("every_kind", testsupport::QsclEveryKindPackage());
    return seeds;
}

TEST(QsclCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("qscl", QsclCorpusSeeds());
}

}  // namespace
