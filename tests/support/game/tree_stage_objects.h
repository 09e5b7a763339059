// The smallest stage object file a content stage builds from: one model row
// "tree" with one instance "tree_i" (not culled, also in the plain list),
// parsed and given `model` as its only model.
//
// Header-only, for the game's test program.
#pragma once
#include <vector>

#include "game/stage/stage_file_data.h"
#include "game/stage/model/stage_model_node.h"
#include "support/file/file_image.h"
#include "support/game/sod_writer.h"

namespace testsupport {

inline void PrepareTreeStageObjects(Stage::StageObjectFileData* objects, qmgl::IMemoryAllocator* files,
                                    std::vector<Stage::StageModelResourcePair>* pairs, void* model)
{
    testsupport::SodSpec spec;
    testsupport::SodModelRow tree;
    tree.name = "tree";
    tree.endInstance = 1;
    tree.modelIndex = 0;
    spec.models = {tree};
    spec.modelCount = 1;
    spec.instances = {{"tree_i", 0, 0, 0x42u, 0}};
    GiveImage(objects, files, BuildStageObjectFile(spec));
    objects->Parse(nullptr);
    *pairs = {{static_cast<qmgl::CG1MModel*>(model), nullptr}};
    objects->GetNode().SetModelArray(pairs->data(), 1, nullptr, nullptr);
}

}  // namespace testsupport
