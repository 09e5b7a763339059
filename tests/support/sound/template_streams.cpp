#include "support/sound/template_streams.h"

namespace testsupport {

XwmaToneSpec TemplateXwmaTone()
{
    XwmaToneSpec spec;
    spec.frames = 4 * 48000;  // four seconds
    spec.period = 64;         // 750 Hz
    spec.amplitude = 0.25f;
    return spec;
}

QmacToneSpec TemplateQmacLoopTone()
{
    QmacToneSpec spec;
    spec.frames = 48000;
    // 1,500 Hz: a tone short enough that a start one sample off shows.
    spec.layers = {QmacToneLayer{32, 0.25f}};
    // Neither end on a packet's edge: the loop start packet has an offset
    // and the loop end packet a trim.
    spec.loop = true;
    spec.loopStart = 10000;
    spec.loopEnd = 40000;
    return spec;
}

QmacToneSpec TemplateQmacLayerTones()
{
    QmacToneSpec spec;
    spec.frames = 48000;
    spec.layers = {QmacToneLayer{120, 0.2f}, QmacToneLayer{30, 0.1f}};  // 400 Hz, 1,600 Hz
    return spec;
}

}  // namespace testsupport
