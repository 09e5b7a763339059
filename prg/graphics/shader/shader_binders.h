// The hook tables of the game's shader classes: for each class a table of
// the two hook operations (shader_hook_table.h). BindObject runs the class's
// binder for the drawn model's class kind (0 plain, 1 facial, 2 cloth,
// 3 cloth facial), which copies that model's operator values into the
// shader's members; IsDrawSkipped answers true only for the dummy shader.
// Most classes bind nothing. The package resources install the table of
// the class they create right after creating a shader.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/shader/shader_hook_table.h"

namespace Graphics {

// The table of class T, one of the classes a package resource creates.
template <class T>
const ShaderHookTable* GetShaderHookTable();

// The tree shaders' per-object wind steps run so far, a drawn model's wind
// into their parameters (for `--stats`; any thread may read it).
uint64_t GetTreeWindSteps();

// The water views set up so far for a drawn model of each engine water
// class (for `--stats`; any thread may read them).
struct WaterViewCounts {
    uint64_t calm = 0;
    uint64_t calm2 = 0;
    uint64_t stream = 0;
};
WaterViewCounts GetWaterViewCounts();

}  // namespace Graphics
