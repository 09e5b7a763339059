// The coded music streams of the template content, shared by the content
// builder and the tests that play them: an xWMA (WMA 2) tone, a QMAC tone
// with a loop and the encoder's delay, and a QMAC stream of two layers,
// each a stereo tone of its own pitch and level.
#pragma once
#include <cstdint>
#include <vector>

#include "support/sound/qmac_tone_writer.h"
#include "support/sound/xwma_writer.h"

namespace testsupport {

XwmaToneSpec TemplateXwmaTone();
QmacToneSpec TemplateQmacLoopTone();
QmacToneSpec TemplateQmacLayerTones();

}  // namespace testsupport
