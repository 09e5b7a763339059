// The rows of qmgl::ParticleTypeTable. Row 0 holds the default bodies
// (particle_default_ops.cpp, UpdateParticle); the other rows reuse them
// except where a type has a body of its own, or shares another type's.
#include "qmgl/effect/particle/particle_type_table.h"

#include "qmgl/effect/particle/types/particle_box_types.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/types/particle_mesh_types.h"
#include "qmgl/effect/particle/trail/particle_ribbon_type.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/types/particle_sub_particle_types.h"
#include "qmgl/effect/gpu/gpu_sub_particle_passes.h"

namespace qmgl {

namespace {

// Type 2's own column 0: the common update over type 2's record layout.
void Type2UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

template <typename F>
ParticleTypeOperation TableEntry(F function)
{
    return reinterpret_cast<ParticleTypeOperation>(function);
}

}  // namespace

ParticleTypeOperation ParticleTypeTable[kParticleTypeCount][kParticleTypeOperationCount] = {
    {  // type 0
        TableEntry(&UpdateParticle), TableEntry(&DefaultHandleMessage), TableEntry(&DefaultRestartModules),
        TableEntry(&DefaultUpdateParticles), TableEntry(&DefaultSubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&DefaultVerticesPerParticle), TableEntry(&DefaultGetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 1
        TableEntry(&UpdateParticle), TableEntry(&Type1HandleMessage), TableEntry(&DefaultRestartModules),
        TableEntry(&DefaultUpdateParticles), TableEntry(&Type1SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&DefaultVerticesPerParticle), TableEntry(&DefaultGetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 2
        TableEntry(&Type2UpdateParticle), TableEntry(&Type2HandleMessage), TableEntry(&DefaultRestartModules),
        TableEntry(&Type2UpdateParticles), TableEntry(&Type2SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&DefaultVerticesPerParticle), TableEntry(&DefaultGetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 3
        TableEntry(&CompositeUpdateParticle<3>), TableEntry(&CompositeHandleMessage<3>),
        TableEntry(&CompositeRestartModules<3>), TableEntry(&CompositeUpdateParticles<3>),
        TableEntry(&CompositeSubmitParticles<3>), TableEntry(&CompositeKillOrphans<3>),
        TableEntry(&CompositeSetParticleHook), TableEntry(&CompositeUnhookParticle<3>),
        TableEntry(&CompositeHookParticle<3>), TableEntry(&CompositeHasLiveParticles),
        TableEntry(&CompositeVerticesPerParticle), TableEntry(&CompositeGetColour<3>),
        TableEntry(&CompositeGetChildSpawner), TableEntry(&CompositeGetGpuBlock),
        TableEntry(&CompositeGetGpuBlockId), TableEntry(&CompositeGetGpuMemorySize<3>),
        TableEntry(&CompositeAllocateStorage<3>), TableEntry(&CompositeReleaseStorage<3>),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&CompositeAdvanceSpawners),
        TableEntry(&CompositeSetModel<3>), TableEntry(&CompositeResetAfterCopy),
        TableEntry(&CompositeSetModelOwner), TableEntry(&CompositeIsGpuActive), TableEntry(&CompositeSetLinkA),
        TableEntry(&CompositeSetLinkB), TableEntry(&DefaultRecordGpuPass), TableEntry(&DefaultPrepareGpuPass),
        TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances),
        TableEntry(&CompositeSyncStamp), TableEntry(&CompositeNotifyParamsA), TableEntry(&CompositeNotifyParamsB),
        TableEntry(&CompositeNotifyParamsC), TableEntry(&CompositeNotifyModules),
        TableEntry(&CompositeFadesWithInstance),
    },
    {  // type 4
        TableEntry(&Type4UpdateParticle), TableEntry(&Type4HandleMessage), TableEntry(&Type4RestartModules),
        TableEntry(&Type4UpdateParticles), TableEntry(&Type4SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type4VerticesPerParticle), TableEntry(&Type4GetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&Type4BindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 5
        TableEntry(&Type5UpdateParticle), TableEntry(&Type4HandleMessage), TableEntry(&Type5RestartModules),
        TableEntry(&Type5UpdateParticles), TableEntry(&Type4SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type5VerticesPerParticle), TableEntry(&Type4GetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&Type5BindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 6
        TableEntry(&Type6UpdateParticle), TableEntry(&Type6HandleMessage), TableEntry(&Type6RestartModules),
        TableEntry(&Type6UpdateParticles), TableEntry(&Type6SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type4VerticesPerParticle), TableEntry(&Type6GetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&Type6BindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 7
        TableEntry(&Type7UpdateParticle), TableEntry(&Type7HandleMessage), TableEntry(&DefaultRestartModules),
        TableEntry(&Type7UpdateParticles), TableEntry(&Type7SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type7VerticesPerParticle), TableEntry(&DefaultGetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&Type7SetModel),
        TableEntry(&Type7ResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 8
        TableEntry(&CompositeUpdateParticle<8>), TableEntry(&CompositeHandleMessage<8>),
        TableEntry(&CompositeRestartModules<8>), TableEntry(&CompositeUpdateParticles<8>),
        TableEntry(&CompositeSubmitParticles<8>), TableEntry(&CompositeKillOrphans<8>),
        TableEntry(&CompositeSetParticleHook), TableEntry(&CompositeUnhookParticle<8>),
        TableEntry(&CompositeHookParticle<8>), TableEntry(&CompositeHasLiveParticles),
        TableEntry(&CompositeVerticesPerParticle), TableEntry(&CompositeGetColour<8>),
        TableEntry(&CompositeGetChildSpawner), TableEntry(&CompositeGetGpuBlock),
        TableEntry(&CompositeGetGpuBlockId), TableEntry(&CompositeGetGpuMemorySize<8>),
        TableEntry(&CompositeAllocateStorage<8>), TableEntry(&CompositeReleaseStorage<8>),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&CompositeAdvanceSpawners),
        TableEntry(&CompositeSetModel<8>), TableEntry(&CompositeResetAfterCopy),
        TableEntry(&CompositeSetModelOwner), TableEntry(&CompositeIsGpuActive), TableEntry(&CompositeSetLinkA),
        TableEntry(&CompositeSetLinkB), TableEntry(&DefaultRecordGpuPass), TableEntry(&DefaultPrepareGpuPass),
        TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances),
        TableEntry(&CompositeSyncStamp), TableEntry(&CompositeNotifyParamsA), TableEntry(&CompositeNotifyParamsB),
        TableEntry(&CompositeNotifyParamsC), TableEntry(&CompositeNotifyModules),
        TableEntry(&CompositeFadesWithInstance),
    },
    {  // type 9
        TableEntry(&Type9UpdateParticle), TableEntry(&Type9HandleMessage), TableEntry(&Type9RestartModules),
        TableEntry(&Type9UpdateParticles), TableEntry(&Type9SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type9VerticesPerParticle), TableEntry(&Type9GetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&Type9BindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 10
        TableEntry(&SubParticleUpdateParticle), TableEntry(&Type10HandleMessage), TableEntry(&SubParticleRestartModules),
        TableEntry(&SubParticleUpdateParticles), TableEntry(&SubParticleSubmitParticles),
        TableEntry(&SubParticleKillOrphans), TableEntry(&SubParticleSetParticleHook), TableEntry(&DefaultUnhookParticle),
        TableEntry(&DefaultHookParticle), TableEntry(&DefaultHasLiveParticles),
        TableEntry(&SubParticleVerticesPerParticle), TableEntry(&SubParticleGetColour),
        TableEntry(&SubParticleGetChildSpawner), TableEntry(&SubParticleGetGpuBlock),
        TableEntry(&SubParticleGetGpuBlockId), TableEntry(&GpuSubParticleBufferSize),
        TableEntry(&CreateGpuSubParticleBuffer), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&SubParticleAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&RecordGpuSubParticlePass),
        TableEntry(&PrepareGpuSubParticlePass), TableEntry(&SubParticleGpuSimulate),
        TableEntry(&SubParticleGpuSimulateFrame), TableEntry(&RecordGpuSubParticleInstances),
        TableEntry(&SubParticleCollectInstances), TableEntry(&DefaultSyncStamp), TableEntry(&DefaultNotifyParamsA),
        TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC), TableEntry(&SubParticleNotifyModules),
        TableEntry(&SubParticleFadesWithInstance),
    },
    {  // type 11
        TableEntry(&SubParticleUpdateParticle), TableEntry(&Type11HandleMessage), TableEntry(&SubParticleRestartModules),
        TableEntry(&SubParticleUpdateParticles), TableEntry(&SubParticleSubmitParticles),
        TableEntry(&SubParticleKillOrphans), TableEntry(&SubParticleSetParticleHook), TableEntry(&DefaultUnhookParticle),
        TableEntry(&DefaultHookParticle), TableEntry(&DefaultHasLiveParticles),
        TableEntry(&SubParticleVerticesPerParticle), TableEntry(&SubParticleGetColour),
        TableEntry(&SubParticleGetChildSpawner), TableEntry(&SubParticleGetGpuBlock),
        TableEntry(&SubParticleGetGpuBlockId), TableEntry(&GpuSubParticleBufferSize),
        TableEntry(&CreateGpuSubParticleBuffer), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&SubParticleAdvanceSpawners), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&RecordGpuSubParticlePass),
        TableEntry(&PrepareGpuSubParticlePass), TableEntry(&SubParticleGpuSimulate),
        TableEntry(&SubParticleGpuSimulateFrame), TableEntry(&RecordGpuSubParticleInstances),
        TableEntry(&SubParticleCollectInstances), TableEntry(&DefaultSyncStamp), TableEntry(&DefaultNotifyParamsA),
        TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC), TableEntry(&SubParticleNotifyModules),
        TableEntry(&SubParticleFadesWithInstance),
    },
    {  // type 12
        TableEntry(&BoxUpdateParticle<12>), TableEntry(&BoxHandleMessage<12>), TableEntry(&DefaultRestartModules),
        TableEntry(&BoxUpdateParticles<12>), TableEntry(&BoxSubmitParticles<12>), TableEntry(&DefaultKillOrphans),
        TableEntry(&BoxSetParticleHook<12>), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&BoxVerticesPerParticle<12>), TableEntry(&BoxGetColour<12>),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&BoxAdvanceSpawners<12>), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&BoxSyncStamp<12>),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 13
        TableEntry(&BoxUpdateParticle<13>), TableEntry(&BoxHandleMessage<13>), TableEntry(&DefaultRestartModules),
        TableEntry(&BoxUpdateParticles<13>), TableEntry(&BoxSubmitParticles<13>), TableEntry(&DefaultKillOrphans),
        TableEntry(&BoxSetParticleHook<13>), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&BoxVerticesPerParticle<13>), TableEntry(&BoxGetColour<13>),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&BoxAdvanceSpawners<13>), TableEntry(&DefaultSetModel),
        TableEntry(&DefaultResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&BoxSyncStamp<13>),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
    {  // type 14
        TableEntry(&Type14UpdateParticle), TableEntry(&Type14HandleMessage), TableEntry(&DefaultRestartModules),
        TableEntry(&Type14UpdateParticles), TableEntry(&Type14SubmitParticles), TableEntry(&DefaultKillOrphans),
        TableEntry(&DefaultSetParticleHook), TableEntry(&DefaultUnhookParticle), TableEntry(&DefaultHookParticle),
        TableEntry(&DefaultHasLiveParticles), TableEntry(&Type7VerticesPerParticle), TableEntry(&DefaultGetColour),
        TableEntry(&DefaultGetChildSpawner), TableEntry(&DefaultGetGpuBlock), TableEntry(&DefaultGetGpuBlockId),
        TableEntry(&DefaultGetGpuMemorySize), TableEntry(&DefaultAllocateStorage), TableEntry(&DefaultReleaseStorage),
        TableEntry(&DefaultBindDrawCallback), TableEntry(&DefaultAdvanceSpawners), TableEntry(&Type7SetModel),
        TableEntry(&Type7ResetAfterCopy), TableEntry(&DefaultSetModelOwner), TableEntry(&DefaultIsGpuActive),
        TableEntry(&DefaultSetLinkA), TableEntry(&DefaultSetLinkB), TableEntry(&DefaultRecordGpuPass),
        TableEntry(&DefaultPrepareGpuPass), TableEntry(&DefaultGpuSimulate), TableEntry(&DefaultGpuSimulateFrame),
        TableEntry(&DefaultRecordGpuInstances), TableEntry(&DefaultFinishGpuInstances), TableEntry(&DefaultSyncStamp),
        TableEntry(&DefaultNotifyParamsA), TableEntry(&DefaultNotifyParamsB), TableEntry(&DefaultNotifyParamsC),
        TableEntry(&DefaultNotifyModules), TableEntry(&DefaultFadesWithInstance),
    },
};

ParticleTypeOperation FindParticleTypeOperation(const CParticleEmitter* emitter, int32_t column)
{
    if (emitter == nullptr || emitter->typeIndex < 0 || emitter->typeIndex >= kParticleTypeCount || column < 0 ||
        column >= kParticleTypeOperationCount)
        return nullptr;
    return ParticleTypeTable[emitter->typeIndex][column];
}

}  // namespace qmgl
