// What the game-data fuzz targets share: one engine context and the game's
// arenas at a sixteenth of their size, made once for the whole run.
#pragma once
#include <cstdint>

#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace fuzzsupport {

inline bool GameArenas()
{
    static const bool ready = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (context == nullptr)
            return false;
        System::ArenaSizing sizing;
        sizing.divisor = 16;
        return System::InitializeArenas(context, sizing);
    }();
    return ready;
}

}  // namespace fuzzsupport
