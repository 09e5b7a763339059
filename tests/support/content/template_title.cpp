// What the title menu plays of the template game: its music and the
// movies behind it.
#include <cstdint>
#include <vector>

#include "support/content/template_content.h"
#include "support/sound/audio_writer.h"
#include "support/sound/voice_pack_writer.h"

namespace testsupport {
namespace {

// The title menu's music (its BGM number's file) and the movies it loops
// behind the menu.
constexpr char kTitleMusic[] = "sound/bgm/QEP_STR211.g1l";
constexpr uint32_t kMusicFrames = 4800;  // a tenth of a second at 48 kHz, looped
constexpr int16_t kMusicLevel = 200;
constexpr const char* kTitleMovies[] = {"movie/titleback_01.wmv", "movie/titleback_02.wmv",
                                        "movie/titleback_03.wmv"};
// The movie player of this platform decodes no movie bytes: it plays any
// file it opens for a fixed time. The file stands for the movie only by
// being there, with a few bytes that name it.
constexpr char kMovieBytes[] = "template title movie";

}  // namespace

void TemplateContent::WriteTitle()
{
    Write(kTitleMusic, StreamContainer(VoiceLine(kMusicFrames, kMusicLevel)));
    for (const char* movie : kTitleMovies)
        Write(movie, kMovieBytes);
}

}  // namespace testsupport
