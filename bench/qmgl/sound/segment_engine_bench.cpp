// The segment engine's thread cycle (it runs every 3 ms) with 4 segments
// queued, against the same cycle with an empty queue: what the queue walk
// costs over the cycle's fixed work.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/audio/device_system.h"
#include "host/os/clock.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_segment_engine.h"
#include "qmgl/sound/sound_stream_file.h"
#include "qmsl/stream/str_file.h"

namespace {

using namespace qmgl;

// Engine context, a mounted folder with one 64 KiB file, a sound device
// and a manually cycled engine of 4 players with `queued` segments.
struct SegmentRig {
    explicit SegmentRig(int queued)
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        host::os::SetScriptedClock(true, 1000);
        char pattern[] = "/tmp/segment_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        const std::string path = folder + "/segments.bin";
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            const std::vector<char> bytes(65536, 'x');
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        block.resize(1u << 22);
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = kFileSystemHddThread;
        params.fileSystem.fileCount = 16;
        params.fileSystem.mountCount = 1;
        context = CEngineContext::Create(block.data(), block.size(), &params);
        char virtualFolder[4096] = {};
        if (context == nullptr ||
            !host::os::HostToVirtualPath(folder.c_str(), virtualFolder, sizeof(virtualFolder)) ||
            context->GetFileSystem()->Mount(virtualFolder, "RES:") != 0 ||
            parent.Open("RES:segments.bin", nullptr) != qmsl::kStrFileOk)
            return;
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, nullptr);
        if (device == nullptr)
            return;
        SoundATStreamEngineDesc desc;
        desc.device = device;
        desc.playerCount = 4;
        desc.manualCycles = true;
        engine = CSoundATStreamEngine::Create(desc, nullptr);
        if (engine == nullptr)
            return;
        for (int i = 0; i < queued; ++i) {
            const uint32_t id = engine->EnqueueSegment(0, parent.GetAsyncHandle(), i * 16384u,
                                                       16384, nullptr, 0, 0, 48000, 0, 0, 0, 0,
                                                       600000, 0, i);
            if (id == 0)
                return;
            ids.push_back(id);
        }
        ready = true;
    }
    ~SegmentRig()
    {
        if (engine != nullptr)
            CSafeResource::Release(engine);
        parent.Close(nullptr);
        if (device != nullptr)
            CSafeResource::Release(device);
        if (context != nullptr)
            CSafeResource::Release(context);
        host::os::SetScriptedClock(false);
        if (!folder.empty()) {
            std::remove((folder + "/segments.bin").c_str());
            rmdir(folder.c_str());
        }
    }
    bool StillQueued()
    {
        for (uint32_t id : ids)
            if (!engine->HasRequest(id))
                return false;
        return true;
    }

    std::string folder;
    std::vector<uint8_t> block;
    CEngineContext* context = nullptr;
    CSoundDeviceResource* device = nullptr;
    CSoundStreamFile parent;
    CSoundATStreamEngine* engine = nullptr;
    std::vector<uint32_t> ids;
    bool ready = false;
};

void RunCycles(benchmark::State& state, int queued)
{
    SegmentRig rig(queued);
    if (!rig.ready) {
        state.SkipWithError("rig could not be built");
        return;
    }
    for (auto _ : state) {
        host::os::AdvanceScriptedClock(3);
        rig.engine->RunCycle();
    }
    if (!rig.StillQueued() || (queued == 0 && !rig.engine->IsIdle()))
        state.SkipWithError("the queue changed under the cycles");
}

void BM_SegmentCycleFourQueued(benchmark::State& state)
{
    RunCycles(state, 4);
}
BENCHMARK(BM_SegmentCycleFourQueued);

// Reference: the cycle with nothing queued.
void BM_SegmentCycleEmpty(benchmark::State& state)
{
    RunCycles(state, 0);
}
BENCHMARK(BM_SegmentCycleEmpty);

}  // namespace
