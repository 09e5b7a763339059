// The seeds of the movie source reader's fuzz target are made by the movie
// writers: this test checks that tests/corpus/movie_source_reader holds what
// they make, and rewrites the files when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "support/movie/vc1_codec_headers.h"
#include "support/movie/wmv_movie_writer.h"
#include "support/seed_corpus.h"

namespace moviesourcereadercorpus {

TEST(MovieSourceReaderCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::SeedFiles seeds;
    // The template's movie, and a small one with mono sound that fuzzes
    // faster.
    seeds.emplace_back("template_movie.wmv", testsupport::WriteWmvMovie({}));
    testsupport::WmvMovieSpec small;
    small.width = 32;
    small.height = 32;
    small.frames = 8;
    small.keyInterval = 4;
    small.channels = 1;
    small.sampleRate = 22050;
    seeds.emplace_back("small_movie.wmv", testsupport::WriteWmvMovie(small));
    testsupport::AsfVideoStreamSpec wmv9;
    wmv9.codecHeader = testsupport::Wmv9Header(false);
    wmv9.payloads = {{0x12, 0x34, 0x56, 0x78}};
    seeds.emplace_back("wmv9_stream.wmv", testsupport::WriteAsfVideoStream(wmv9));
    testsupport::AsfVideoStreamSpec vc1;
    vc1.fourCc = "WVC1";
    vc1.codecHeader = testsupport::Vc1Header(true);
    vc1.payloads = {{0x00, 0x00, 0x01, 0x0D, 0x55}};
    seeds.emplace_back("vc1_stream.wmv", testsupport::WriteAsfVideoStream(vc1));
    for (const auto& seed : seeds)
        ASSERT_FALSE(seed.second.empty()) << seed.first;
    testsupport::CheckOrWriteSeedCorpus("movie_source_reader", seeds);
}

}  // namespace moviesourcereadercorpus
