// The game's arenas for a benchmark of the game program: set up once over a
// static block, or left as another benchmark of the program set them up.
// Header-only; for the game benchmark program.
#pragma once
#include <cstdint>

#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace benchsupport {

inline bool SetUpGameArenas()
{
    static const bool ready = [] {
        if (System::get_game_allocator() != nullptr)
            return true;
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr && System::InitializeArenas(context, System::ArenaSizing{});
    }();
    return ready;
}

}  // namespace benchsupport
