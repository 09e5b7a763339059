#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/movie/direct_show_movie_player.h"
#include "qmgl/movie/movie_stream.h"
#include "support/movie/movie_header_writer.h"
#include "support/recording_allocator.h"

namespace {

qmgl::CDirectShowMoviePlayer* MakePlayer(qmgl::IMemoryAllocator* allocator)
{
    return static_cast<qmgl::CDirectShowMoviePlayer*>(
        qmgl::CreateMoviePlayer(nullptr, nullptr, nullptr, allocator));
}

TEST(DirectShowMoviePlayerTest, GainsBecomeHundredthsOfADecibel)
{
    struct Case {
        float gain;
        int32_t expected;
    };
    const Case cases[] = {{1.0f, 0},        {0.1f, -2000}, {0.01f, -4000}, {0.00001f, -10000},
                          {0.0f, -10000},   {-1.0f, -10000}, {2.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::MovieGainToHundredthsDb(c.gain), c.expected) << "gain " << c.gain;
}

TEST(DirectShowMoviePlayerTest, PlaysFilesOnlyAndIsSilentWithoutASoundOutput)
{
    testsupport::RecordingAllocator allocator;
    qmgl::CDirectShowMoviePlayer* player = MakePlayer(&allocator);
    ASSERT_NE(player, nullptr);

    testsupport::MovieHeaderSpec spec;
    spec.entries = {{0, 4}};
    spec.data = {1, 2, 3, 4};
    std::vector<uint8_t> container = testsupport::WriteMovieContainer(spec);
    qmgl::CByteArrayInputStream input;
    input.Open(container.data(), 0, container.size());
    qmgl::CMovieStream* inMemory = qmgl::CMovieStream::Load(&input, &allocator);
    ASSERT_NE(inMemory, nullptr);
    EXPECT_FALSE(player->Open(inMemory, 0, 0));
    inMemory->ReleaseReference();

    std::vector<uint8_t> header = testsupport::WriteGameMovieHeader();
    input.Open(header.data(), 0, header.size());
    qmgl::CMovieStream* byPath =
        qmgl::CMovieStream::CreateWithPath(&input, "RES:/movie/EV0101.wmv", &allocator);
    ASSERT_NE(byPath, nullptr);
    ASSERT_TRUE(player->Open(byPath, 0, 0));
    byPath->ReleaseReference();
    EXPECT_EQ(player->GetVolumeHundredthsDb(), qmgl::kMovieSilentVolume);
    player->SetVolume(0.1f);
    EXPECT_EQ(player->GetVolumeHundredthsDb(), qmgl::kMovieSilentVolume);

    qmgl::MovieStatus status;
    ASSERT_TRUE(player->GetStatus(status));
    EXPECT_EQ(status.status, qmgl::movie_status::kStopped);
    EXPECT_FALSE(player->Pause());  // only while playing
    ASSERT_TRUE(player->Play(0, -1));
    ASSERT_TRUE(player->Stop());
    EXPECT_TRUE(player->Close());
    player->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(DirectShowMoviePlayerTest, PlayersAreListedNewestFirst)
{
    testsupport::RecordingAllocator allocator;
    qmgl::CDirectShowMoviePlayer* first = MakePlayer(&allocator);
    qmgl::CDirectShowMoviePlayer* second = MakePlayer(&allocator);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(qmgl::CDirectShowMoviePlayer::GetFirst(), second);
    EXPECT_EQ(second->GetNext(), first);
    first->ReleaseReference();
    EXPECT_EQ(qmgl::CDirectShowMoviePlayer::GetFirst(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    second->ReleaseReference();
    EXPECT_EQ(qmgl::CDirectShowMoviePlayer::GetFirst(), nullptr);
}

}  // namespace
