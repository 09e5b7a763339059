// A door for the touch controls: a content stage (ROOMA_00) with one static
// record and the object made for it from the tree object file, active, with
// a motion object of its own. The stage registry and factories are put back
// when it goes. Needs the arenas.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/stage/content_stage.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_file_data.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"
#include "support/recording_allocator.h"
#include "support/game/tree_stage_objects.h"

namespace testsupport {

class TouchDoorStage {
public:
    static constexpr Stage::StageID kStageId = 2820720;  // ROOMA_00

    TouchDoorStage()
    {
        Stage::InstallStageFactories();
        Stage::SetStageModelCreator(&CreateModel);
        Stage::ResetStageRegistry();
        PrepareTreeStageObjects(&m_objects, &m_files, &m_pairs, &m_model);
        m_params.objectData = &m_objects;
        m_params.allocator = &m_arena;
        stage = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kStageId, m_params));
        EXPECT_NE(stage, nullptr);
        if (stage == nullptr)
            return;
        EXPECT_TRUE(stage->Content().Objects().SetRecords(1, &record, 1));
        door = stage->Content().Objects().CreateStaticObject(&record, stage->Content().GetGroup(0).Entry(0));
        EXPECT_NE(door, nullptr);
        EXPECT_TRUE(Stage::ActivateStage(stage));
        if (door != nullptr)
            door->motion = &m_motion;
    }
    ~TouchDoorStage()
    {
        if (door != nullptr)
            door->motion = nullptr;
        Stage::DestroyAllStages();
        Stage::SetStageModelCreator(nullptr);
        Stage::RestoreGenericStageFactories();
    }
    TouchDoorStage(const TouchDoorStage&) = delete;
    TouchDoorStage& operator=(const TouchDoorStage&) = delete;

    // Stands the door at (x, 0, z) unturned.
    void PlaceAt(float x, float z)
    {
        door->matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}};
    }

    const uint32_t key[3] = {3u << 27, 5u, kStageId};
    const Stage::StageObjectRecord record{0x80000000u, 0, key, "tree_i"};
    Stage::ContentStage* stage = nullptr;
    Stage::StageObject* door = nullptr;

private:
    struct Model {
        int unused = 0;
    };
    static bool CreateModel(Stage::StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                            qmgl::CTextureSet*)
    {
        static const Stage::StageModelOperations kOps = [] {
            Stage::StageModelOperations ops;
            ops.update = [](qmgl::CModelObject*, float) {};
            ops.destroy = [](qmgl::CModelObject*, qmgl::IMemoryAllocator*) {};
            return ops;
        }();
        out->allocator = allocator;
        out->model = reinterpret_cast<qmgl::CModelObject*>(model);
        out->operations = &kOps;
        return true;
    }

    RecordingAllocator m_files;
    RecordingAllocator m_arena;
    Stage::StageObjectFileData m_objects{"RES:/stage/ROOMA_00/ROOMA_00.sod", &m_files};
    std::vector<Stage::StageModelResourcePair> m_pairs;
    Model m_model;
    Stage::StageCreateParams m_params;
    Stage::StageMotionObject m_motion{"door", nullptr};
};

}  // namespace testsupport
