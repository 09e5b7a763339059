// The mesh parts a game model draws: its two sets from the mesh groups of
// a model the project's writer made, as the scene coordinator counts and
// places them, the cull mode each part draws with, for the model and its
// clone; a model without geometry says so in the log once.
#include "graphics/model/model_primitive_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_model_rig.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "support/device/display_list_decoder.h"
#include "support/log_capture.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::CustomPrimitiveSet;
using Graphics::CustomSceneCoordinator;

// Main set: "body" and "hair" drawn first, "veil" after them; second-pass
// set: "outline" first, "shell" after it. "hair" names no shader.
void AddTwoSetGeometry(testsupport::G1MWriter& writer)
{
    writer.Chunk("G1MG", "4400",
                 testsupport::G1MDrawModelGeometry(
                     {{"body", {0, 1}}, {"veil", {2}, 0, true}, {"hair", {0}}},
                     {{"outline", {1}}, {"shell", {2}, 0, true}}));
}

struct TwoSetRig {
    devicetest::DeviceRig device;
    qmgl::CG1MModel* data = nullptr;
    qmgl::CDrawContext* context = nullptr;
    submissiontest::PaletteDrawShader shader;
    Graphics::ModelObjectHandle model;

    explicit TwoSetRig(void (*geometry)(testsupport::G1MWriter&) = &AddTwoSetGeometry)
    {
        const std::vector<uint8_t> file = testsupport::JointModelFile(1, geometry);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        data = qmgl::LoadG1MModel(&stream, device.device, &device.allocator, nullptr);
        context = qmgl::CDrawContext::Create(device.device, &device.allocator);
        if (data == nullptr || context == nullptr)
            return;
        // Slots 7, 9, 11 and 13 draw the named entries; "hair" stays unbound.
        const char* names[] = {"body", "veil", "outline", "shell"};
        for (int32_t i = 0; i < 4; ++i) {
            context->SetShader(7 + 2 * i, &shader);
            context->SetShaderName(7 + 2 * i, names[i]);
        }
        context->BindModelShaders(data, true);
        model = Graphics::CreateModelObject(&device.allocator, data, nullptr, nullptr, nullptr);
    }
    ~TwoSetRig()
    {
        Graphics::DestroyModelObject(&model);
        if (context != nullptr) {
            context->EndPendingShader();
            context->ReleaseReference();
        }
        if (data != nullptr)
            data->ReleaseReference();
    }
    const qmgl::S_G1M_MESH_GROUP& Group(uint32_t list) const { return *data->GetMeshGroups()->firstGroup[list][0]; }
};

struct SourceScope {
    SourceScope() { Graphics::SetPrimitiveSetSource(&Graphics::GetModelPrimitiveSet); }
    ~SourceScope() { Graphics::SetPrimitiveSetSource(nullptr); }
};

// Each set is its group's entries in order: slot, range, palette offset,
// the entry as record.
TEST(ModelPrimitiveSets, EachSetIsItsMeshGroupsEntriesWithTheirSlotsAndRanges)
{
    TwoSetRig rig;
    ASSERT_NE(rig.model.object, nullptr);
    struct Case {
        uint8_t kind;
        std::vector<int16_t> slots;
        std::vector<uint8_t> second;
    };
    const Case cases[] = {
        {0, {7, -1, 9}, {0, 0, 1}},  // A entries "body", "hair", then B entry "veil"
        {1, {11, 13}, {0, 1}},
    };
    for (const Case& c : cases) {
        const CustomPrimitiveSet set = Graphics::GetModelPrimitiveSet(rig.model.object, c.kind, 0);
        ASSERT_EQ(set.count, c.slots.size()) << "kind " << int(c.kind);
        const qmgl::S_G1M_MESH_GROUP& group = rig.Group(c.kind);
        for (uint32_t i = 0; i < set.count; ++i) {
            const Graphics::CustomPrimitive& part = set.primitives[i];
            EXPECT_EQ(part.record, group.Entries()[i]) << "kind " << int(c.kind) << " part " << i;
            EXPECT_EQ(part.slotOffset, c.slots[i]) << "kind " << int(c.kind) << " part " << i;
            EXPECT_EQ(part.secondRange, c.second[i]) << "kind " << int(c.kind) << " part " << i;
            EXPECT_EQ(part.paletteOffset, group.Entries()[i]->paletteOffset);
        }
    }
    EXPECT_EQ(Graphics::GetModelPrimitiveSet(rig.model.object, 2, 0).count, 0u) << "no third set";
    EXPECT_EQ(Graphics::GetModelPrimitiveSet(rig.model.object, 0, 1).count, 0u) << "another model index";
    qmgl::CModelObject plain;
    EXPECT_EQ(Graphics::GetModelPrimitiveSet(&plain, 0, 0).count, 0u) << "an object the factory did not make";
}

// What a coordinator counts and places of each set: first-range parts by
// slot, second-range parts after them; an unbound part in neither.
TEST(ModelPrimitiveSets, TheCoordinatorCountsAndPlacesEachSetsRanges)
{
    TwoSetRig rig;
    ASSERT_NE(rig.model.object, nullptr);
    SourceScope source;
    struct Case {
        uint8_t kind;
        uint32_t first, second;
        std::vector<int16_t> placed;  // the parts' slots in draw order
    };
    const Case cases[] = {{0, 1, 1, {7, 9}}, {1, 1, 1, {11, 13}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Graphics::CountModelPrimitives(rig.model.object, c.kind), 3u - c.kind);
        testsupport::RecordingAllocator items;
        CustomSceneCoordinator coordinator(nullptr, nullptr);
        ASSERT_EQ(coordinator.Begin(&rig.device.allocator, 2, 8, 2), 1);
        coordinator.Reset(&items);
        ASSERT_TRUE(coordinator.AddAtDepth(rig.model.object, 0.5f, c.kind, Graphics::kSplitRanges, {}));
        coordinator.Sort(nullptr, false, false);
        EXPECT_EQ(coordinator.GetFirstTotal(), c.first) << "kind " << int(c.kind);
        EXPECT_EQ(coordinator.GetSecondTotal(), c.second) << "kind " << int(c.kind);
        std::vector<int16_t> placed;
        for (uint32_t i = 0; i < coordinator.GetFirstTotal() + coordinator.GetSecondTotal(); ++i)
            placed.push_back(coordinator.GetPrimitives()[i].primitive->slotOffset);
        EXPECT_EQ(placed, c.placed) << "kind " << int(c.kind);
    }
}

// Byte c of each entry is the part's cull mode: body front (3), veil none
// (1); "hair" carries a byte that names no mode (9), "outline" back (2).
void AddCullGeometry(testsupport::G1MWriter& writer)
{
    writer.Chunk("G1MG", "4400",
                 testsupport::G1MDrawModelGeometry(
                     {{"body", {0, 1}, 0, false, 3}, {"veil", {2}, 0, true, 1}, {"hair", {0}, 0, false, 9}},
                     {{"outline", {1}, 0, false, 2}, {"shell", {2}, 0, true}}));
}

// The cull modes a coordinator's draw of the model's set `kind` records.
std::vector<uint32_t> DrawnCullModes(TwoSetRig& rig, uint8_t kind)
{
    testsupport::RecordingAllocator items;
    CustomSceneCoordinator coordinator(nullptr, nullptr);
    EXPECT_EQ(coordinator.Begin(&rig.device.allocator, 2, 8, 2), 1);
    coordinator.Reset(&items);
    EXPECT_TRUE(coordinator.AddAtDepth(rig.model.object, 0.5f, kind, Graphics::kSplitRanges, {}));
    coordinator.Sort(nullptr, false, false);
    qmgl::CGraphicsDevice* device = rig.device.device;
    const uint32_t* from = device->GetWritePosition();
    coordinator.Draw(rig.context);
    rig.context->EndPendingShader();
    std::vector<uint32_t> modes;
    for (const auto& command : testsupport::CommandsWithOpcode(
             testsupport::DecodeDisplayList(from, device->GetWritePosition()), qmgl::DL_SET_CULL_MODE))
        modes.push_back(command.argument);
    return modes;
}

// Each part draws with the cull mode its entry carries; a byte that names
// no mode leaves the list's own, which each range puts back at its end.
TEST(ModelPrimitiveSets, EachPartDrawsWithItsEntrysCullMode)
{
    TwoSetRig rig(&AddCullGeometry);
    ASSERT_NE(rig.model.object, nullptr);
    ASSERT_TRUE(rig.device.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
    SourceScope source;
    std::vector<uint8_t> culls;
    const CustomPrimitiveSet main = Graphics::GetModelPrimitiveSet(rig.model.object, 0, 0);
    for (uint32_t i = 0; i < main.count; ++i)
        culls.push_back(main.primitives[i].cull);
    EXPECT_EQ(culls, (std::vector<uint8_t>{3, 0, 1})) << "body, hair, veil";
    // The list's mode is back-face culling.
    qmgl::RecordStateSwitch(rig.device.device, qmgl::DL_SET_CULL_MODE, qmgl::kDrawCullBack);
    using Modes = std::vector<uint32_t>;
    EXPECT_EQ(DrawnCullModes(rig, 0), (Modes{3, 2, 1, 2})) << "body in the first range, veil in the second";
    EXPECT_EQ(DrawnCullModes(rig, 1), Modes{}) << "outline asks for the list's mode, shell for none of its own";
}

// A clone holds parts of its own: they outlive the model it came from.
TEST(ModelPrimitiveSets, AClonesPartsAreItsOwn)
{
    TwoSetRig rig;
    ASSERT_NE(rig.model.object, nullptr);
    Graphics::ModelObjectHandle clone = rig.model.control->clone(rig.model.object, &rig.device.allocator, nullptr);
    ASSERT_NE(clone.object, nullptr);
    const CustomPrimitiveSet before = Graphics::GetModelPrimitiveSet(rig.model.object, 0, 0);
    Graphics::DestroyModelObject(&rig.model);
    const CustomPrimitiveSet set = Graphics::GetModelPrimitiveSet(clone.object, 0, 0);
    ASSERT_EQ(set.count, 3u);
    EXPECT_NE(set.primitives, before.primitives);
    EXPECT_EQ(set.primitives[0].record, rig.Group(0).Entries()[0]);
    Graphics::DestroyModelObject(&clone);
}

// A model of a skeleton alone draws nothing, and the log says so once for
// its model data however many models are made of it.
TEST(ModelPrimitiveSets, AModelWithoutPartsSaysSoOnce)
{
    testsupport::LogCapture log;
    TwoSetRig rig(nullptr);
    ASSERT_NE(rig.model.object, nullptr);
    Graphics::ModelObjectHandle second =
        Graphics::CreateModelObject(&rig.device.allocator, rig.data, nullptr, nullptr, nullptr);
    ASSERT_NE(second.object, nullptr);
    EXPECT_EQ(Graphics::GetModelPrimitiveSet(rig.model.object, 0, 0).count, 0u);
    EXPECT_EQ(Graphics::GetModelPrimitiveSet(second.object, 1, 0).count, 0u);
    EXPECT_EQ(log.LinesStartingWith("graphics: a model has no mesh parts to draw").size(), 1u);
    Graphics::DestroyModelObject(&second);
    Graphics::DestroyModelObject(&rig.model);
    // Once no model of it lives, model data made again (or other data at
    // the same address) is told again.
    Graphics::ModelObjectHandle third = Graphics::CreateModelObject(&rig.device.allocator, rig.data, nullptr, nullptr, nullptr);
    ASSERT_NE(third.object, nullptr);
    EXPECT_EQ(log.LinesStartingWith("graphics: a model has no mesh parts to draw").size(), 2u);
    Graphics::DestroyModelObject(&third);
}

}  // namespace
