// 1,000 receivers of one shadow map in a frame (filter mode 8, the mode
// that writes the most rows): the mapper compares every row and writes only
// what changed, so only the frame's first receiver writes; the reference
// writes every row for every receiver. Both send each written row as an
// inline constant command, so the counters compare parameter writes and
// display-list words per frame.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>

#include "../../device/device_bench_rig.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace {

using namespace qmgl;

constexpr int kReceivers = 1000;

class BenchMapper final : public CShadowMapper {
public:
    void SetLightMatrix(const Math::Matrix44& m) { m_outputMatrix = m; }
};

struct ReceiverRig {
    devicebench::BenchDevice device;
    CGraphicsContext* recording = nullptr;
    CRenderContext* context = nullptr;
    S_CAMERA camera{};
    S_LIGHT_VIEW view{};
    S_TEXTURE map{};
    BenchMapper mapper;
    S_SHADOW_RECEIVER_SETTINGS settings;
    Math::Matrix44 light{};

    ReceiverRig()
    {
        recording = device.device->CreateContext(true);
        S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 22;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;
        device.device->CreateDisplayListStorage(device.device->GetDeviceAllocator(), desc);
        device.device->SetRecordingContext(recording);
        device.device->BeginDisplayList(0);
        context = CRenderContext::Create(device.device, device.engine->GetAllocator());
        camera.rolledView.r[0] = {1, 0, 0, 0};
        camera.rolledView.r[1] = {0, 1, 0, 0};
        camera.rolledView.r[2] = {0, 0, 1, 0};
        camera.rolledView.r[3] = {0, 0, 5, 1};
        view.camera = &camera;
        context->SetView(&view);
        map.width = map.height = 1024;
        map.count = 1;
        mapper.SetShadowTexture(0, &map);
        mapper.ShadowView().lightKind = kShadowLightParallel;
        mapper.SetLightSize(2.0f);
        light.r[0] = {0.5f, 0, 0, 0};
        light.r[1] = {0, 0.5f, 0, 0};
        light.r[2] = {0, 0, 0.01f, 0};
        light.r[3] = {0, 0, 0, 1};
        settings.present = 1;
        settings.filterMode = 8;
    }
    ~ReceiverRig()
    {
        context->ReleaseReference();
        device.device->ReleaseDisplayListStorage();
        device.device->DestroyContext(recording);
    }
    // One inline constant command of `rows` float4 rows.
    uint64_t Send(uint32_t location, const void* values, uint32_t rows)
    {
        uint32_t* out = device.device->ReserveCommand(2 + 4 * rows);
        if (out == nullptr)
            return 0;
        out[0] = MakeCommand(DL_SET_CONSTANTS_PS, 4 * rows);
        out[1] = PackConstantHandle(0, location, rows);
        std::memcpy(out + 2, values, 16 * rows);
        return 2 + 4 * rows;
    }
    // Sends each row the receiver marked, as the commit would, and counts them.
    uint64_t CommitMarked(uint64_t* writes)
    {
        uint64_t words = 0;
        CShaderParameterSet* sets[2] = {context->GetSet(kSetTransform), context->GetSet(kSetSelectable)};
        for (CShaderParameterSet* set : sets) {
            for (uint64_t mask = set->m_dirtyMask; mask != 0; mask &= mask - 1) {
                const int32_t row = std::countr_zero(mask);
                const S_SHADER_PARAMETER& record = set->Records()[row];
                const uint32_t rows = record.elementCount > 1 ? record.elementCount : 1;
                words += Send(16 * static_cast<uint32_t>(row), CShaderParameterSet::ValueData(record),
                              rows > 4 ? 4 : rows);
                ++*writes;
            }
            set->m_dirtyMask = 0;
        }
        return words;
    }
};

void BM_ShadowReceivers1000(benchmark::State& state)
{
    ReceiverRig rig;
    uint64_t writes = 0;
    uint64_t words = 0;
    bool onlyFirst = true;
    for (auto _ : state) {
        rig.light.r[3].z += 1.0f;  // a new frame: the light moved
        rig.mapper.SetLightMatrix(rig.light);
        rig.device.device->BeginDisplayList(0);
        for (int i = 0; i < kReceivers; ++i) {
            rig.mapper.WriteReceiverParameters(rig.context, &rig.settings);
            const uint64_t before = writes;
            words += rig.CommitMarked(&writes);
            if (i != 0 && writes != before)
                onlyFirst = false;
        }
    }
    if (!onlyFirst)
        state.SkipWithError("a receiver after the first wrote a row");
    state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(state.iterations());
    state.counters["words_per_frame"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShadowReceivers1000);

// The reference: every receiver computes and sends every row of mode 8.
void BM_NaiveShadowReceivers1000(benchmark::State& state)
{
    ReceiverRig rig;
    uint64_t writes = 0;
    uint64_t words = 0;
    for (auto _ : state) {
        rig.light.r[3].z += 1.0f;
        rig.device.device->BeginDisplayList(0);
        for (int i = 0; i < kReceivers; ++i) {
            const float w = rig.map.width, h = rig.map.height;
            const float size[4] = {1.0f / w, 1.0f / h, w, h};
            const float offsets[4] = {-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h};
            const Math::Matrix44 texture = ShadowTextureMatrix(rig.light);
            const Math::Matrix44 viewToShadow =
                Math::MatrixMultiply(Math::MatrixInverse(nullptr, rig.camera.rolledView), texture);
            Math::Vector4 filter[3] = {Math::Vector4Transform(rig.mapper.GetSamplingAxis(0), texture),
                                       Math::Vector4Transform(rig.mapper.GetSamplingAxis(1), texture),
                                       Math::Vector4Transform(rig.mapper.GetLightAxis(), texture)};
            const float samples[4] = {12, 0, 0, 0};
            words += rig.Send(16 * kW2S, &texture, 4) + rig.Send(16 * kP2S, &viewToShadow, 4) +
                     rig.Send(16 * 27, size, 1) + rig.Send(16 * 28, offsets, 1) + rig.Send(16 * 29, filter, 3) +
                     rig.Send(16 * 23, samples, 1) + rig.Send(16 * 24, &filter[2], 1);
            writes += 7;
        }
    }
    state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(state.iterations());
    state.counters["words_per_frame"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NaiveShadowReceivers1000);

}  // namespace
