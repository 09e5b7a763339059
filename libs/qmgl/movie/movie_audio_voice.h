// The movie audio renderer's voice over the sound library: one of the
// engine's eight external voices, fed the renderer's PCM buffers.
#pragma once
#include "qmgl/movie/movie_audio_renderer.h"

namespace qmgl {

// Null without a sound output, with its device lost, for a format the voice
// cannot take, or when every external voice is taken.
IMovieAudioVoice* CreateExternalMovieVoice(qmsl::CQmslEngine* soundOutput,
                                           const host::media::AudioFormat& format,
                                           CMovieAudioRenderer* renderer);

}  // namespace qmgl
