// One frame of 200 models of 20 submeshes each written into the display
// list: through the mesh draw state (the device's bound-state cache skips
// unchanged formats, index buffers and streams) against a naive emitter
// that binds everything before every submesh. Argument 0: every submesh
// shares one layout and index buffer (after the first bind only draws
// remain); argument 1: the submeshes cycle through three layouts.
// Counter: display-list words per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_draw_state.h"
#include "support/model/g1m_draw_writer.h"
#include "support/model/g1m_writer.h"

namespace {

using namespace qmgl;

constexpr uint32_t kModels = 200;
constexpr uint32_t kSubmeshes = 20;

struct ModelFrameRig {
    devicebench::BenchDevice device;
    CGraphicsContext* recording = nullptr;
    CG1MModel* model = nullptr;

    explicit ModelFrameRig(bool mixed)
    {
        recording = device.device->CreateContext(true);
        S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 20;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;
        device.device->CreateDisplayListStorage(device.device->GetDeviceAllocator(), desc);
        device.device->SetRecordingContext(recording);
        device.device->BeginDisplayList(0);
        testsupport::G1MDrawEntrySpec entry{"Model", {}, 0};
        for (uint32_t i = 0; i < kSubmeshes; ++i)
            entry.submeshes.push_back(mixed ? i % 3 : 1);
        testsupport::G1MSkeletonSpec skeleton;
        skeleton.ids = {0};
        skeleton.joints.resize(1);
        const std::vector<uint8_t> bytes = testsupport::G1MWriter()
                                               .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton))
                                               .Chunk("G1MG", "4400", testsupport::G1MDrawModelGeometry({entry}))
                                               .Build();
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        model = LoadG1MModel(&stream, device.device, device.engine->GetAllocator(), nullptr);
    }
    ~ModelFrameRig()
    {
        if (model != nullptr)
            model->ReleaseReference();
        device.device->ReleaseDisplayListStorage();
        device.device->DestroyContext(recording);
    }
    const S_G1M_MESH& Entry() const { return *model->GetMeshGroups()->firstGroup[0][0]->Entries()[0]; }
    const S_G1M_SUBMESH& Submesh(uint32_t i) const { return *(*model->GetSubmeshes())[Entry().Submeshes()[i]]; }
    template <class Frame>
    uint64_t Words(Frame frame)
    {
        device.device->BeginDisplayList(0);
        const uint32_t* from = device.device->GetWritePosition();
        frame();
        return static_cast<uint64_t>(device.device->GetWritePosition() - from);
    }
};

void BM_ModelFrameCached(benchmark::State& state)
{
    ModelFrameRig rig(state.range(0) != 0);
    if (rig.model == nullptr) {
        state.SkipWithError("the model did not load");
        return;
    }
    CMeshDrawState draw;
    draw.model = rig.model;
    uint64_t words = 0;
    for (auto _ : state) {
        words += rig.Words([&] {
            for (uint32_t m = 0; m < kModels; ++m)
                for (uint32_t s = 0; s < kSubmeshes; ++s)
                    draw.EmitSubmeshDraw(rig.Submesh(s), rig.device.device, rig.model);
        });
    }
    state.counters["words_per_frame"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelFrameCached)->Arg(0)->Arg(1);

void Pointer(uint32_t* words, const void* pointer)
{
    std::memcpy(words, &pointer, sizeof(pointer));
}

// The reference: format, index buffer, every stream and the draws, written
// for every submesh whatever the device has bound.
void BM_ModelFrameNaive(benchmark::State& state)
{
    ModelFrameRig rig(state.range(0) != 0);
    if (rig.model == nullptr) {
        state.SkipWithError("the model did not load");
        return;
    }
    CGraphicsDevice* device = rig.device.device;
    uint64_t words = 0;
    for (auto _ : state) {
        words += rig.Words([&] {
            for (uint32_t m = 0; m < kModels; ++m) {
                for (uint32_t s = 0; s < kSubmeshes; ++s) {
                    const S_G1M_SUBMESH& submesh = rig.Submesh(s);
                    const S_G1M_LAYOUT& layout = *(*rig.model->GetVertexLayouts())[submesh.layoutIndex];
                    const S_G1M_INDEX_BUFFER& indices = (*rig.model->GetIndexBuffers())[submesh.indexBufferIndex];
                    if (uint32_t* w = device->ReserveCommand(3)) {
                        w[0] = DL_SET_VERTEX_FORMAT;
                        Pointer(w + 1, layout.format);
                    }
                    if (uint32_t* w = device->ReserveCommand(3)) {
                        w[0] = DL_SET_INDEX_BUFFER;
                        Pointer(w + 1, indices.buffer);
                    }
                    for (uint32_t stream = 0; stream < layout.streamCount; ++stream) {
                        const S_G1M_BUFFER& buffer = (*rig.model->GetVertexBuffers())[layout.BufferIndices()[stream]];
                        if (uint32_t* w = device->ReserveCommand(4)) {
                            w[0] = MakeCommand(DL_SET_VERTEX_BUFFER, stream | buffer.stride << 8);
                            w[1] = buffer.offset;
                            Pointer(w + 2, buffer.buffer);
                        }
                    }
                    for (uint32_t r = 0; r < submesh.rangeCount; ++r) {
                        if (uint32_t* w = device->ReserveCommand(3)) {
                            w[0] = MakeCommand(DL_DRAW_INDEXED, submesh.Ranges()[r].primitive);
                            w[1] = submesh.Ranges()[r].firstIndex + indices.firstIndex;
                            w[2] = submesh.Ranges()[r].indexCount;
                            device->CountDrawCommand();
                        }
                    }
                }
            }
        });
    }
    state.counters["words_per_frame"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelFrameNaive)->Arg(0)->Arg(1);

}  // namespace
