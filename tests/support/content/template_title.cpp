// What the title menu plays of the template game: its music and the
// movies behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/template_items.h"
#include "support/sound/audio_writer.h"
#include "support/sound/voice_pack_writer.h"

namespace testsupport {
namespace {

// The title menu's music (the files of its BGM number) and the movies it
// loops behind the menu.
constexpr uint32_t kTitleMusicFrames = 4800;  // a tenth of a second at 48 kHz, looped
constexpr int16_t kMusicLevel = 200;
constexpr const char* kTitleMovies[] = {"movie/titleback_01.wmv", "movie/titleback_02.wmv",
                                        "movie/titleback_03.wmv"};
// The movie player of this platform decodes no movie bytes: it plays any
// file it opens for a fixed time. The file stands for the movie only by
// being there, with a few bytes that name it.
constexpr char kTitleMovieBytes[] = "template title movie";

}  // namespace

void TemplateContent::WriteTitle()
{
    const std::vector<uint8_t> music = MusicStreamFile(VoiceLine(kTitleMusicFrames, kMusicLevel));
    for (const std::string& file : template_files::MusicFilesOf(template_files::kTitleMusic))
        Write(file, music);
    for (const char* movie : kTitleMovies)
        Write(movie, kTitleMovieBytes);
}

}  // namespace testsupport
