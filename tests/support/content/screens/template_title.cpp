// What the title menu plays of the template game: its music and the
// movies behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/movie/wmv_movie_writer.h"
#include "support/sound/audio_writer.h"
#include "support/sound/template_streams.h"

namespace testsupport {
namespace {

// The title menu's music (the files of its BGM number), an xWMA tone, and
// the movies it loops behind the menu.
constexpr const char* kTitleMovies[] = {template_files::kTitleMovie, "movie/titleback_02.wmv",
                                        "movie/titleback_03.wmv"};

}  // namespace

void TemplateContent::WriteTitle()
{
    const std::vector<uint8_t> music = MusicStreamFile(EncodeXwmaTone(TemplateXwmaTone()));
    for (const std::string& file : template_files::MusicFilesOf(template_files::kTitleMusic))
        Write(file, music);
    // Three seconds of WMV 8 with WMA 2 sound, each frame showing its
    // number (support/movie/movie_frame_pattern.h); the title plays the
    // first, the other two are the same movie.
    const std::vector<uint8_t> movie = WriteWmvMovie(WmvMovieSpec{});
    for (const char* name : kTitleMovies)
        Write(name, movie);
}

}  // namespace testsupport
