// The two descriptions a graphics context is initialised with. The defaults
// are those of the record types; a freshly constructed context holds zeros
// until Initialize and InitializeDeviceObjects copy them in.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_CONTEXT_STATE_DESC {
    int32_t targetStackDepth = 32;    // render-target stack entries
    int32_t samplerLimit = 100;       // entries before the sampler cache is emptied
    int32_t rasterizerLimit = 100;
    int32_t blendLimit = 100;         // also the blend extension records
    int32_t depthStencilLimit = 100;
};

struct S_CONTEXT_DESC {
    int32_t vertexCapacity2D = 1024;         // 24-byte 2D vertices; 0: no 2D batcher
    int32_t timestampsPerFrame = 16;
    int32_t displayListSize = 0x400000;      // bytes
    int32_t wrapThreshold = 0x40000;         // bytes
    int32_t drawCountdownReload = 32;        // drawing commands per submission
    int32_t jobRingEntries = 128;
    int32_t dispatcherPriorityIndex = 3;
    int32_t dispatcherStackSize = 0x10000;   // bytes
    // How long the render thread waits for a dispatcher that does not move
    // before it goes on without it (kDispatcherWaitLimitMs).
    int32_t dispatcherWaitLimitMs = 5000;
    int32_t fencesPerFrame = 8;
    int32_t fenceListCapacity = 1024;        // entries
    bool markersThroughFenceList = false;
    bool immediateMode = false;
    bool noAnnotationInterface = false;
    int32_t pipelineStatisticsPerFrame = 0;
};

}  // namespace qmgl
