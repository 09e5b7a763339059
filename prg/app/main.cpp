// Program entry. For now the engine context starts in its memory block, the
// named arenas are laid out, and everything shuts down again; the
// application shell grows around this.
#include <cstdio>

#include "qmgl/core/engine_context.h"
#include "system/arenas.h"
#include "system/engine_memory.h"

int main()
{
    void* block = System::ReserveEngineMemory();
    if (block == nullptr)
        return 1;
    qmgl::S_ENGINE_CONTEXT_PARAM params = qmgl::CEngineContext::DefaultParams();
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(
        System::GetEngineMemory(), System::GetEngineMemorySize(), &params);
    if (context == nullptr) {
        System::ReleaseEngineMemory();
        std::fprintf(stderr, "engine context could not be created\n");
        return 1;
    }
    // Without all of its arenas the game cannot run: stop here, not later
    // at the first allocation that answers null.
    const bool arenasUp = System::InitializeArenas(context);
    if (arenasUp) {
        std::printf("engine context up: tick rate %lld, %lld bytes in the game arena\n",
                    static_cast<long long>(context->GetTickRate()),
                    static_cast<long long>(System::get_game_allocator()->GetTotalSize()));
    } else {
        std::fprintf(stderr, "the memory arenas could not be laid out\n");
    }
    System::ClaimUnguardedArenas();
    System::DestroyArenas();
    qmgl::CSafeResource::Release(context);
    System::ReleaseEngineMemory();
    std::printf("engine context shut down\n");
    return arenasUp ? 0 : 1;
}
