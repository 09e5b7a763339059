// What the title menu plays of the template game: its music and the
// movies behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/template_items.h"
#include "support/sound/audio_writer.h"
#include "support/sound/template_streams.h"

namespace testsupport {
namespace {

// The title menu's music (the files of its BGM number), an xWMA tone, and
// the movies it loops behind the menu.
constexpr const char* kTitleMovies[] = {"movie/titleback_01.wmv", "movie/titleback_02.wmv",
                                        "movie/titleback_03.wmv"};
// The movie player of this platform decodes no movie bytes: it plays any
// file it opens for a fixed time. The file stands for the movie only by
// being there, with a few bytes that name it.
constexpr char kTitleMovieBytes[] = "template title movie";

}  // namespace

void TemplateContent::WriteTitle()
{
    const std::vector<uint8_t> music = MusicStreamFile(EncodeXwmaTone(TemplateXwmaTone()));
    for (const std::string& file : template_files::MusicFilesOf(template_files::kTitleMusic))
        Write(file, music);
    for (const char* movie : kTitleMovies)
        Write(movie, kTitleMovieBytes);
}

}  // namespace testsupport
