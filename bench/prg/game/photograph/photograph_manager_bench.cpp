// The read-back of photographs: the manager's update after the frame that
// follows a shot (BM_ReadBackPhotos/N: N photos of one frame mapped and
// copied row by row into the ring) against plain copies of the same bytes
// (BM_CopyPhotoBytes/N: N memcpy of 921,600 bytes). The drawing of the frames
// in between is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/photograph/photograph_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "prg/graphics/bench_renderer.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_setup_queue.h"

namespace {

struct PhotoBench : benchsupport::BenchRenderer {
    System::ResourceSetupQueue* queue = nullptr;
    Game::Photograph::PhotographManager* manager = nullptr;

    PhotoBench() : BenchRenderer("photographs")
    {
        frame->Reset();
        queue = System::ResourceSetupQueue::Create(engine);
        Game::Photograph::PhotographManager::Initialize();
        manager = Game::Photograph::PhotographManager::GetInstance();
        Pump();
    }
    ~PhotoBench()
    {
        frame->Reset();
        System::SingletonPtr<Game::Photograph::PhotographManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        Pump();
        if (queue != nullptr)
            queue->Flush();
    }
    void Pump()
    {
        for (int i = 0; queue != nullptr && i < 1000; ++i) {
            if (queue->CountGraphicsSetups() == 0 && queue->CountGraphicsDestroys() == 0)
                return;
            queue->ProcessGraphics(renderer.get());
        }
    }
    // A drawn frame with `shots` photos, and the update after it: the
    // requests have waited their frame and the next update reads them back.
    bool DrawShotFrame(int shots)
    {
        for (int i = 0; i < shots; ++i)
            if (!Game::Photograph::AddPhotographCallback(frame.get(), Game::Photograph::PhotoInfo{}))
                return false;
        frame->BeginFrame(renderer.get());
        renderer->SetViewport();
        renderer->RestoreOutputTargets();
        frame->Draw3D(renderer.get());
        frame->Draw2D(renderer.get());
        renderer->EndFrame();
        renderer->PresentWithSound();
        frame->MarkReady(renderer.get());
        manager->Update(renderer.get());
        frame->Reset();
        return manager->GetRequestCount() == static_cast<uint64_t>(shots);
    }
};

void BM_ReadBackPhotos(benchmark::State& state)
{
    const int shots = static_cast<int>(state.range(0));
    PhotoBench bench;
    if (bench.manager == nullptr) {
        state.SkipWithError("no photograph manager");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool queued = bench.DrawShotFrame(shots);
        const int32_t failed = bench.manager->GetDropCounts().failedLock;
        state.ResumeTiming();
        bench.manager->Update(bench.renderer.get());
        if (!queued || bench.manager->GetRequestCount() != 0 || bench.manager->GetDropCounts().failedLock != failed ||
            bench.manager->GetPhotoCount() == 0) {
            state.SkipWithError("a photo was not read back");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * shots * int64_t{Game::Photograph::kPhotoImageBytes});
}

void BM_CopyPhotoBytes(benchmark::State& state)
{
    const int shots = static_cast<int>(state.range(0));
    const size_t bytes = Game::Photograph::kPhotoImageBytes;
    std::vector<uint8_t> from(bytes * shots, 0x5A);
    std::vector<uint8_t> to(bytes * shots, 0);
    uint8_t mark = 0;
    for (auto _ : state) {
        from[0] = ++mark;
        for (int i = 0; i < shots; ++i)
            std::memcpy(to.data() + bytes * i, from.data() + bytes * i, bytes);
        benchmark::DoNotOptimize(to.data());
        if (to[0] != mark) {
            state.SkipWithError("copy lost");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * shots * int64_t{Game::Photograph::kPhotoImageBytes});
}

BENCHMARK(BM_ReadBackPhotos)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPhotoBytes)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
