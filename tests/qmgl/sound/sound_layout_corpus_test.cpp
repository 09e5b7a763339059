// The seeds of the sound layout fuzz target are made by the layout writer:
// this test checks that tests/corpus/sound_layout holds what the writer
// makes, and rewrites the files when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "support/seed_corpus.h"
#include "support/sound_layout_writer.h"

namespace soundlayoutcorpus {

TEST(SoundLayoutCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("full.bin", testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec()));
    seeds.emplace_back("empty.bin", testsupport::WriteSoundLayout(testsupport::SoundLayoutSpec{}));
    testsupport::SoundLayoutSpec odd = testsupport::FullSoundLayoutSpec();
    odd.sectionCount = 11;
    seeds.emplace_back("eleven_sections.bin", testsupport::WriteSoundLayout(odd));
    testsupport::CheckOrWriteSeedCorpus("sound_layout", seeds);
}

}  // namespace soundlayoutcorpus
