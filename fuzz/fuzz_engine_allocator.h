// What the model-file fuzz targets share: an abort on a broken check, and the
// allocator of one engine context made once for the whole run (in a static
// block), whose allocation count shows what an input left behind.
#pragma once
#include <cstdint>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace fuzzsupport {

// The one check of fuzz_check.h: targets that name either meet in a batch.
using fuzz::Check;

inline qmgl::IMemoryAllocator* EngineAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr ? context->GetAllocator() : nullptr;
    }();
    return allocator;
}

}  // namespace fuzzsupport
