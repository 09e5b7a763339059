#include "qmgl/model/light_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace lightsettest {

using qmgl::CLightSet;

uint32_t Descriptor(uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool ambient, bool scales)
{
    return a | b << 4 | c << 8 | d << 12 | (ambient ? qmgl::kLightSetAmbientBit : 0) |
           (scales ? qmgl::kLightSetScalesBit : 0);
}

struct LightRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    qmgl::CRenderContext* context = nullptr;
    qmgl::S_LIGHT_VIEW view{};

    LightRig()
    {
        context = qmgl::CRenderContext::Create(recorded.list.rig.device, &allocator);
        EXPECT_NE(context, nullptr);
        context->SetView(&view);
    }
    ~LightRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
    }
    CLightSet* Make(uint32_t descriptor)
    {
        CLightSet* set = CLightSet::Create(&descriptor, &allocator);
        EXPECT_NE(set, nullptr);
        return set;
    }
    const float* Ambient() { return reinterpret_cast<const float*>(context->GetSet(qmgl::kSetLight)->Records()[0].value); }
};

TEST(LightSet, BlockHoldsRecordsScalesAndTheObjectAtItsEnd)
{
    struct Case {
        uint32_t a, b, c, d;
        bool ambient, scales;
    };
    const Case cases[] = {{0, 0, 0, 0, false, false}, {4, 1, 2, 3, true, false}, {15, 15, 15, 7, true, true},
                          {1, 0, 0, 0, false, true},   {2, 3, 0, 5, false, true}};
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        const uint32_t descriptor = Descriptor(c.a, c.b, c.c, c.d, c.ambient, c.scales);
        CLightSet* set = CLightSet::Create(&descriptor, &allocator);
        ASSERT_NE(set, nullptr);
        const uint64_t records = 32 * c.a + 64 * c.b + 96 * c.c + 48 * c.d + (c.ambient ? 16 : 0);
        const uint64_t scales = c.scales ? ((c.a + c.b + c.c) * 4 + 15) / 16 * 16 : 0;
        EXPECT_EQ(CLightSet::RecordAreaBytes(descriptor), records) << descriptor;
        EXPECT_EQ(CLightSet::ScaleAreaBytes(descriptor), scales) << descriptor;
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(set), set->GetRecordArea() + records + scales) << descriptor;
        EXPECT_EQ(allocator.LiveCount(), 1);
        EXPECT_EQ(set->GetReferenceCount(), 1);
        for (uint32_t list = 0; list < 3; ++list) {
            const float* s = set->GetScales(list);
            EXPECT_EQ(s != nullptr, c.scales);
            for (uint32_t i = 0; s != nullptr && i < set->GetCapacity(list); ++i)
                EXPECT_EQ(s[i], 1.0f) << "scales start at 1";
        }
        set->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    testsupport::RecordingAllocator failing;
    failing.FailNext(1);
    const uint32_t descriptor = Descriptor(1, 1, 1, 1, true, true);
    EXPECT_EQ(CLightSet::Create(&descriptor, &failing), nullptr);
    EXPECT_EQ(failing.LiveCount(), 0);
}

TEST(LightSet, SettersClipToCapacityAndLeaveOtherBytes)
{
    LightRig rig;
    CLightSet* set = rig.Make(Descriptor(4, 0, 0, 7, false, false) | 0xFF0000u);
    std::vector<float> records(20 * 8);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = static_cast<float>(i);
    set->SetDirectionalLights(20, records.data());
    EXPECT_EQ(set->GetCount(0), 4u);
    EXPECT_EQ(std::memcmp(set->GetRecords(0), records.data(), 4 * 32), 0);
    std::vector<uint8_t> many(20 * 48, 0xAB);
    set->SetLights48(20, many.data());
    EXPECT_EQ(set->GetCount(3), 7u);
    // Zero records: the count drops, the bytes stay.
    set->SetDirectionalLights(0, nullptr);
    EXPECT_EQ(set->GetCount(0), 0u);
    EXPECT_EQ(std::memcmp(set->GetRecords(0), records.data(), 4 * 32), 0);
    EXPECT_EQ(set->GetCount(3), 7u);
    EXPECT_EQ(set->GetInUse() & 0x01FF0000u, 0u) << "bits 16-24 stay 0";
    // Scales and ambient are ignored on a set that has none.
    const float scales[2] = {0.5f, 0.25f};
    set->SetDirectionalLightsScaled(2, records.data(), scales);
    EXPECT_EQ(set->GetCount(0), 2u);
    EXPECT_EQ(set->GetScales(0), nullptr);
    set->SetAmbient(1, 2, 3, 4);
    EXPECT_EQ(set->GetInUse() & qmgl::kLightSetAmbientBit, 0u);
    set->ReleaseReference();
}

TEST(LightSet, EmptyDescriptorGivesAnEmptyView)
{
    LightRig rig;
    CLightSet* set = rig.Make(0);
    qmgl::S_LIGHT_VIEW view{};
    view.ambient = Math::Vector4{5, 5, 5, 5};
    view.counts[2] = 5;
    for (auto& scale : view.scales)
        scale = &view.ambient.x;
    set->GetLightViewScaled(&view);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(view.counts[k], 0);
    EXPECT_EQ(view.ambient.x, 0.0f);
    EXPECT_EQ(view.ambient.w, 0.0f);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(view.scales[k], nullptr);
    set->ReleaseReference();
}

TEST(LightSet, ScaledViewPointsAtEachListsScales)
{
    LightRig rig;
    CLightSet* set = rig.Make(Descriptor(2, 3, 1, 0, false, true));
    float records[3 * 16] = {};
    const float scales[3] = {0.1f, 0.2f, 0.3f};
    set->SetLights64Scaled(3, records, scales);
    qmgl::S_LIGHT_VIEW view{};
    set->GetLightViewScaled(&view);
    EXPECT_EQ(view.scales[1], view.scales[0] + 2);
    EXPECT_EQ(view.scales[2], view.scales[0] + 5);
    EXPECT_EQ(view.scales[0][0], 1.0f);
    EXPECT_EQ(view.scales[1][2], 0.3f);
    EXPECT_EQ(view.counts[1], 3);
    set->ReleaseReference();
}

TEST(LightSet, AdditiveAmbientAddsUpAndRemoveRestoresTheBase)
{
    LightRig rig;
    CLightSet* base = rig.Make(Descriptor(1, 0, 0, 0, true, false));
    CLightSet* extra = rig.Make(Descriptor(0, 2, 0, 0, true, false));
    base->SetAmbient(0.1f, 0.2f, 0.3f, 1.0f);
    extra->SetAmbient(0.5f, 0.5f, 0.5f, 0.0f);
    float points[2 * 16] = {};
    extra->SetLights64(2, points);
    base->GetLightView(&rig.view);

    extra->ApplyAdditive(&rig.view, rig.context);
    extra->ApplyAdditive(&rig.view, rig.context);
    EXPECT_FLOAT_EQ(rig.view.ambient.x, 1.1f);
    EXPECT_FLOAT_EQ(rig.view.ambient.y, 1.2f);
    EXPECT_FLOAT_EQ(rig.Ambient()[2], 1.3f) << "pushed to the light block";
    EXPECT_EQ(rig.context->m_additionalCounts[1], 2);
    EXPECT_EQ(rig.context->m_additionalRecords[1], reinterpret_cast<const Math::Vector4*>(extra->GetRecords(1)));

    extra->RemoveAdditive(&rig.view, rig.context, base);
    EXPECT_FLOAT_EQ(rig.view.ambient.x, 0.1f);
    EXPECT_FLOAT_EQ(rig.view.ambient.w, 1.0f);
    EXPECT_FLOAT_EQ(rig.Ambient()[1], 0.2f);
    EXPECT_EQ(rig.context->m_additionalCounts[1], 0);
    EXPECT_EQ(rig.context->m_additionalRecords[1], nullptr);
    extra->ReleaseReference();
    base->ReleaseReference();
}

TEST(LightSet, ReplacingTouchesOnlyListsUsedByEitherSet)
{
    LightRig rig;
    CLightSet* first = rig.Make(Descriptor(2, 2, 0, 0, true, false));
    CLightSet* second = rig.Make(Descriptor(2, 2, 0, 0, false, false));
    float records[4 * 16] = {};
    first->SetDirectionalLights(2, records);
    first->SetAmbient(1, 1, 1, 1);
    second->SetDirectionalLights(1, records);
    const auto* sentinel = reinterpret_cast<const Math::Vector4*>(records);
    rig.view.records[1] = sentinel;
    rig.view.counts[1] = 9;

    second->ApplyReplacing(&rig.view, rig.context, first);
    EXPECT_EQ(rig.view.counts[0], 1);
    EXPECT_EQ(rig.view.records[0], reinterpret_cast<const Math::Vector4*>(second->GetRecords(0)));
    EXPECT_EQ(rig.view.records[1], sentinel) << "empty in both sets: untouched";
    EXPECT_EQ(rig.view.counts[1], 9);
    EXPECT_EQ(rig.view.ambient.x, 0.0f) << "the new set has no ambient";
    const int32_t* count = reinterpret_cast<const int32_t*>(
        rig.context->GetSet(qmgl::kSetSelectable)->Records()[qmgl::kDirLitCount].value);
    EXPECT_EQ(*count, 1);
    first->ReleaseReference();
    second->ReleaseReference();
}

}  // namespace lightsettest
