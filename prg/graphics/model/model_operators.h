// The per-model operators of the game's model objects: small state blocks
// the game sets on a model (a local clock, wind, wetness, ghost
// transparency, light-map strength, cloth node values) that the model
// applies once per update step and around each of its draws.
//
// Each operator is a plain record without virtual functions; a model class
// embeds its list of operators directly after its engine base, folded by
// ModelObjectHelper (game_model_object.h) into a chain of adapters, so every
// class finds an operator at a place fixed at compile time.
//
// Thread rules: the update thread sets fields and runs the update steps; the
// render thread runs Begin and End around a draw of the model while the
// model belongs to a frame record being drawn.
#pragma once
#include <cstdint>

#include "graphics/model/cloth_node_block.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/wind/wind.h"

namespace qmgl {
class CCamera;
class CClothSet;
class CShaderParameterSet;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

// The root of every operator chain.
struct NullOperator {};

// The tag base of every operator.
template <class Operator>
struct ModelOperatorInterface {};

// One operator after the chain of those before it.
template <class Previous, class Operator>
struct ModelOperatorAdapter : Previous, Operator {};

// The shader parameter that carries a model's time: (phase, cycle count,
// period, fourth value) in the render context's selectable set.
constexpr int32_t kTimeParameter = 30;

struct TimerOperator : ModelOperatorInterface<TimerOperator> {
    bool enabled = false;
    bool running = false;
    float time = 0.0f;   // seconds
    float speed = 1.0f;  // game seconds per step second
    float saved[4] = {};

    // time += dt x speed while enabled and running.
    void Advance(float dt);
    // Saves the time parameter of `set`; enabled, it becomes (phase,
    // cycles, period, 0) for the period the parameter carries. A period
    // that is not positive has no cycles: the parameter stays as it is.
    void Begin(qmgl::CShaderParameterSet* set);
    // The saved value goes back.
    void End(qmgl::CShaderParameterSet* set) const;
};

// What the wind does to one model: a strength and a four-float wind vector
// from the wind state of the model's wind operator.
struct WindResponse {
    float strength = 0.0f;
    float vector[4] = {};
    // The strength as given; the vector is the unit direction (x, y, z, 0),
    // zero for a zero direction. The view is kept for the shaders that turn
    // the wind into view space.
    void Update(float windStrength, const float direction[4], float dt, const qmgl::CCamera* view);
    const qmgl::CCamera* view = nullptr;
};

// The view the wind responses see: the running game camera's. Until the
// game camera registers its provider, a fixed default camera.
using ActiveViewProvider = const qmgl::CCamera* (*)();
void SetActiveViewProvider(ActiveViewProvider provider);
const qmgl::CCamera* GetActiveView();

struct WindOperator : ModelOperatorInterface<WindOperator> {
    // The wind state rests with the parameter block (0, 0, 1, 1, 1, 0, 1, 0).
    WindOperator();
    // The state advances by dt, then the response follows it.
    void Update(float dt);

    qmgl::CWind wind;
    WindResponse response;
};

struct WetOperator : ModelOperatorInterface<WetOperator> {
    Math::Vector4 values[10] = {};
};

// The transparency every ghost-capable model answers for the draw code.
struct TransparencyOperator {
    float transparency = 1.0f;
    // How dark a scripted fade has made the model (0: not darkened).
    float darkness = 0.0f;
};

struct GhostOperator : ModelOperatorInterface<GhostOperator>, TransparencyOperator {
    float values[2] = {0.0f, 0.0f};
    float parameters[4] = {0.0f, 1.0f, 2.0f, 0.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct LightMapOperator : ModelOperatorInterface<LightMapOperator> {
    float strength = 1.0f;
    uint8_t flag = 0;
};


// One cloth part's node values.
struct ClothNodeList {
    uint32_t count = 0;
    Math::Vector4* values = nullptr;  // 16-byte aligned
};

// Mesh list indices from this value on name the second list.
constexpr uint32_t kSecondClothListBase = 10000;
// The draw kind of a mesh part bound to cloth nodes.
constexpr uint8_t kClothMeshDrawKind = 1;

struct ClothOperator : ModelOperatorInterface<ClothOperator> {
    uint32_t firstCount = 0;
    uint32_t secondCount = 0;
    ClothNodeList* first = nullptr;
    ClothNodeList* second = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;  // owner of the lists and their values

    // Copies the node values of the set's spring-sheet parts (first list)
    // and vertex-sheet parts (second list), the parts whose nodes carry
    // mesh vertices, from `from`. False, with empty lists, when a copy
    // cannot be had.
    bool CopyFrom(const qmgl::CClothSet* set, qmgl::IMemoryAllocator* from, const qmgl::S_ALLOCATION_TAG* tag);
    void Release();
    // The list entry a mesh part's 16-bit index field names (bit 15
    // ignored): below 10000 the first list, else entry index - 10000 of
    // the second; null beyond a list.
    const ClothNodeList* Find(uint16_t indexField) const;
    // For a part of draw kind 1: its entry's values into `block`, marked
    // changed, the changed range widened to cover them. Nothing for other
    // kinds, without an entry, or when the values do not fit the block.
    void Begin(uint8_t drawKind, uint16_t indexField, ClothNodeBlock* block) const;
};

}  // namespace Graphics
