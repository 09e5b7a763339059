// The seeds of the movie container fuzz target are made by the header
// writer: this test checks that tests/corpus/movie_stream holds what the
// writer makes, and rewrites the files when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "support/movie/movie_header_writer.h"
#include "support/seed_corpus.h"

namespace moviestreamcorpus {

TEST(MovieStreamCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("game_header.bin", testsupport::WriteGameMovieHeader());
    testsupport::MovieHeaderSpec two;
    two.tableOffset = 32;
    two.entries = {{0, 3}, {3, 5}};
    two.data = {1, 2, 3, 4, 5, 6, 7, 8};
    seeds.emplace_back("two_entries.bin", testsupport::WriteMovieContainer(two));
    testsupport::MovieHeaderSpec outside;
    outside.entries = {{6, 4}};
    outside.data = {1, 2, 3, 4, 5, 6, 7, 8};
    seeds.emplace_back("entry_outside.bin", testsupport::WriteMovieContainer(outside));
    testsupport::CheckOrWriteSeedCorpus("movie_stream", seeds);
}

}  // namespace moviestreamcorpus
