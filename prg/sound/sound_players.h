// The music-stream and voice players of the sound system: the music player
// is sound/bgm_stream_control.h, the voice player sound/voice_system.h and
// the game's voice part sound/voice_control.h.
//
// Thread rules: update thread, as the sound system that owns them.
#pragma once
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/voice/voice_control.h"
#include "sound/voice/voice_system.h"
