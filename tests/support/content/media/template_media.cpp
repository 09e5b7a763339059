// Music and the movie of the template game's mission.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include <string>

#include "sound/bgm/bgm_stream_control.h"
#include "sound/language_tables.h"
#include "support/content/template_content.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/characters/template_ghost_lineup.h"
#include "support/content/characters/template_ghosts_bcd.h"
#include "support/content/world/template_items.h"
#include "support/movie/wmv_movie_writer.h"
#include "support/sound/audio_writer.h"
#include "support/sound/template_streams.h"

namespace testsupport {
namespace {

using namespace template_files;

// Each piece of music is a tone of its own pitch, so that a test (or a
// listener) can tell them apart: the first a cycle of 200 frames (240 Hz
// at 48 kHz), each next one 20 frames shorter (the mission's, then the
// screens'), a mono WAVE stream each but the wet and soaked themes: QMAC
// streams of AAC, one looping behind the encoder's delay, one of two
// layers (their pitches are their own as well).
constexpr uint32_t kFirstTonePeriod = 200;
constexpr uint32_t kTonePeriodStep = 20;
constexpr int16_t kToneLevel = 3000;
// Frames of the mission movie's music: the movie's length at 48 kHz.
constexpr uint32_t kMovieMusicFrames = template_files::kFirstMovieFrames * 48000 / 30;

// The BGM ids whose music is coded as QMAC, with what each holds.
constexpr int32_t kLoopingQmacMusic = 800;
constexpr int32_t kLayeredQmacMusic = 801;

std::vector<uint8_t> Music(int32_t id, uint32_t period)
{
    if (id == kLoopingQmacMusic)
        return MusicStreamFile(EncodeQmacTone(TemplateQmacLoopTone()));
    if (id == kLayeredQmacMusic)
        return MusicStreamFile(EncodeQmacTone(TemplateQmacLayerTones()));
    WaveFileSpec wave;
    wave.samples = ToneSamples(kMusicFrames, period, kToneLevel);
    wave.loop = true;
    wave.loopEnd = kMusicFrames - 1;
    return MusicStreamFile(WriteWaveFile(wave));
}

}  // namespace

std::vector<std::string> template_files::MusicFilesOf(int32_t id)
{
    std::vector<int32_t> ids = {id};
    const Sound::LanguageRow* rows = Sound::GetBgmLanguageRows();
    for (int32_t row = 0; row < Sound::kBgmLanguageRows; ++row)
        if (rows[row].key == id && rows[row].value != id)
            ids.push_back(rows[row].value);
    std::vector<std::string> files;
    for (int32_t each : ids) {
        char path[256];
        if (Sound::FormatBgmPath(each, path, sizeof(path)))
            files.emplace_back(path + sizeof("RES:/") - 1);
    }
    return files;
}

void TemplateContent::WriteMedia()
{
    uint32_t period = kFirstTonePeriod;
    for (const auto& pieces : {std::vector<int32_t>(std::begin(kMissionMusic), std::end(kMissionMusic)),
                               std::vector<int32_t>(std::begin(kScreenMusic), std::end(kScreenMusic)),
                               std::vector<int32_t>(std::begin(kEncounterMusic), std::end(kEncounterMusic)),
                               std::vector<int32_t>(std::begin(template_ghost_lineup::kLineupMusic),
                                                    std::end(template_ghost_lineup::kLineupMusic)),
                               std::vector<int32_t>(std::begin(template_ghosts::kGhostKindMusic),
                                                    std::end(template_ghosts::kGhostKindMusic))}) {
        for (int32_t id : pieces) {
            const std::vector<uint8_t> music = Music(id, period);
            for (const std::string& file : MusicFilesOf(id))
                Write(file, music);
            period -= kTonePeriodStep;
        }
    }
    WaveFileSpec cutsceneWave;
    cutsceneWave.samples = ToneSamples(template_cutscene::kMusicFrames, period, kToneLevel);
    const std::vector<uint8_t> cutsceneMusic = MusicStreamFile(WriteWaveFile(cutsceneWave));
    for (const std::string& file : MusicFilesOf(template_cutscene::kMusicId))
        Write(file, cutsceneMusic);
    // The art book's tones lie between those of the others.
    uint32_t artBookPeriod = kFirstTonePeriod - kTonePeriodStep / 2;
    for (int32_t id : kArtBookMusic) {
        const std::vector<uint8_t> music = Music(id, artBookPeriod);
        artBookPeriod -= kTonePeriodStep;
        for (const std::string& file : MusicFilesOf(id))
            Write(file, music);
    }
    // The mission's movie plays its music once over its length.
    WaveFileSpec movieWave;
    movieWave.samples = ToneSamples(kMovieMusicFrames, kFirstTonePeriod + kTonePeriodStep, kToneLevel);
    const std::vector<uint8_t> movieMusic = MusicStreamFile(WriteWaveFile(movieWave));
    for (const std::string& file : MusicFilesOf(kFirstMovieMusic))
        Write(file, movieMusic);
    WmvMovieSpec movie;
    movie.frames = kFirstMovieFrames;
    Write(kFirstMovie, WriteWmvMovie(movie));
}

}  // namespace testsupport
