// Program entry. For now the engine context starts in its memory block and
// shuts down again; the application shell grows around this.
#include <cstdio>
#include <cstdlib>

#include "qmgl/core/engine_context.h"

namespace {
// The engine's memory block: the context lives in its last bytes and the
// rest becomes the engine's built-in allocator.
constexpr size_t kEngineMemorySize = 0x600000;
}  // namespace

int main()
{
    void* block = std::malloc(kEngineMemorySize);
    if (block == nullptr)
        return 1;
    qmgl::S_ENGINE_CONTEXT_PARAM params = qmgl::CEngineContext::DefaultParams();
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, kEngineMemorySize, &params);
    if (context == nullptr) {
        std::free(block);
        std::fprintf(stderr, "engine context could not be created\n");
        return 1;
    }
    std::printf("engine context up: tick rate %lld, %lld bytes in the built-in allocator\n",
                static_cast<long long>(context->GetTickRate()),
                static_cast<long long>(context->GetAllocator()->GetTotalSize()));
    qmgl::CSafeResource::Release(context);
    std::free(block);
    std::printf("engine context shut down\n");
    return 0;
}
