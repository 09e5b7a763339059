#include "sound/bgm/bgm_play_param.h"

namespace Sound {

void BgmLayerGains::Init()
{
    for (int32_t row = 0; row < kBgmMatrixSize; ++row) {
        for (int32_t column = 0; column < kBgmMatrixSize; ++column)
            matrix[row][column] = row == column ? 1.0f : 0.0f;
    }
}

void BgmPlayParam::Init()
{
    BgmLayerGains::Init();
    gain = 1.0f;
    trimGain = 1.0f;
    auxValue = 0.0f;
    for (int32_t part = 0; part < kBgmParts; ++part)
        partVolume[part] = part == 0 ? 1.0f : 0.0f;
    pitch = 0.0f;
    startMs = 0;
    fadeInMs = 200;
    fadeOutMs = 200;
    reserved = 0;
    loop = 1;
    useMatrix = 0;
}

}  // namespace Sound
