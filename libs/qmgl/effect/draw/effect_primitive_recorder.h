// The effect primitive recorder: once per frame and render-queue slot it
// walks the slot's list of draw commands (particle memory copied from effect
// data), dispatches on each command's kind through EffectCommandTable,
// reserves vertex or instance space in the slot's vertex memory for the
// kind's handler, and appends one 56-byte batch entry per primitive.
//
// Data is not trusted: a command kind above 11 (or a wrapped kind above 11)
// is refused and counted (EffectRefusal::UnknownCommandKind); a callback
// command (kind 5, and 17 under a wrapper) calls the function stored in the
// command only when code registered that exact function with
// RegisterEffectDrawCallback, else it is refused and counted
// (EffectRefusal::UnregisteredCallback). Refused commands record nothing.
//
// Thread rules: one recording at a time per recorder, on the update side,
// under the render queue's slot states. Callbacks are registered at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/draw/effect_vertex_context.h"

namespace qmgl {

class CEffectPrimitiveRecorder;

// Common draw command fields (per-kind layouts belong to the handlers).
// The draw type code of a strip of vertex pairs (vertex lists and device draws).
constexpr uint32_t kStripTopology = 4;
constexpr uint32_t kDrawCommandKindAt = 0;
constexpr uint32_t kDrawCommandMaterialAt = 6;
constexpr uint32_t kDrawCommandBlendAt = 8;
constexpr uint32_t kDrawCommandTextureAt = 12;
constexpr uint32_t kDrawCommandAlphaAt = 19;       // the colour word's alpha byte
constexpr uint32_t kDrawCommandInnerAt = 8;        // kind 11: the inner command
constexpr uint32_t kDrawCommandMatrixAt = 16;      // kind 11: the matrix M
constexpr uint32_t kDrawCommandCallbackAt = 16;    // kind 5: the callback
constexpr uint32_t kDrawCommandMeshAt = 112;       // kinds 6, 10: the mesh record
constexpr uint32_t kDrawCommandCentreAt = 48;      // kinds 0, 1: the centre row
constexpr uint32_t kDrawCommandFrameAt = 48;       // kinds 2, 6, 10: the 4x4 frame
constexpr int32_t kEffectCommandKindCount = 12;
constexpr int32_t kEffectCommandTableSize = 24;
constexpr uint32_t kEffectVertexUnitBytes = 32;
constexpr uint16_t kEffectSortedBlendCode = 6;  // filled from the back of the batch array

// The batch entry the recorder appends (the drawing side reads it).
struct S_EFFECT_DRAW_BATCH {
    uint32_t word0;            // mesh: bits 0-2 blend code, 3 depth write, 4-5 cull, 6-13 material
    uint32_t firstUnit;        // first vertex, in 32-byte units
    const void* mesh;          // mesh record (kinds 6, 10)
    const void* textureList;   // null: the shader's default texture
    uint64_t argument;         // the list node's argument value
    uint32_t typeCode;         // primitive topology code (sprite batches)
    uint32_t vertexCount;
    uint16_t textureIndex;
    uint16_t technique;
    uint32_t flags;            // the state word
    uint8_t alphaReference;
    uint8_t reserved[7];
};
static_assert(sizeof(S_EFFECT_DRAW_BATCH) == 56, "a batch entry is 56 bytes");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, firstUnit) == 4, "first unit at 4");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, mesh) == 8, "mesh record at 8");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, textureList) == 16, "texture list at 16");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, argument) == 24, "argument at 24");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, textureIndex) == 40, "texture index at 40");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, technique) == 42, "technique at 42");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, flags) == 44, "flag word at 44");
static_assert(offsetof(S_EFFECT_DRAW_BATCH, alphaReference) == 48, "alpha reference at 48");

// What the recorder uses of a render-queue slot.
struct S_EFFECT_RECORDER_SLOT {
    CEffectVertexContext vertexContext;  // the slot's head, filled when it opened
    uint8_t* vertexMemory;               // null: nothing is recorded
    S_EFFECT_DRAW_BATCH* batches;
    uint32_t batchCapacity;
    uint32_t frontCount;                 // batches of every blend code but 6, from the front
    uint32_t backCount;                  // blend code 6, from the back
    uint32_t familyACount;               // back batches of pass 1
    uint32_t familyBCount;               // back batches of pass 3
    uint32_t thirdLayerCount;            // back batches with state bit 6
    uint32_t requestedUnits;             // used + overflow of the last recording
    uint8_t flagA;                       // a batch of the first technique group
    uint8_t flagB;                       // a batch of the second technique group

    uint32_t BatchCount() const { return frontCount + backCount; }
};

// One node of a slot's command list.
struct S_EFFECT_DRAW_NODE {
    uint8_t* command;
    uint64_t value;
    const S_EFFECT_DRAW_NODE* next;
};

using EffectCommandHandler = bool (*)(CEffectPrimitiveRecorder* recorder, uint8_t* command,
                                      const Math::Matrix44* matrix);
// A callback command's function: (command, recorder, matrix or null, node value).
using EffectDrawCallback = bool (*)(uint8_t* command, CEffectPrimitiveRecorder* recorder,
                                    const Math::Matrix44* matrix, uint64_t value);

// Registers a callback that kind-5 commands may name (false when full).
bool RegisterEffectDrawCallback(EffectDrawCallback callback);
void UnregisterEffectDrawCallback(EffectDrawCallback callback);

// The handlers by kind (0-23); the plain kinds' entries may be replaced by
// their owners, the wrapper forms call them.
extern EffectCommandHandler EffectCommandTable[kEffectCommandTableSize];

class CEffectPrimitiveRecorder {
public:
    // Records into `vertex` (the draw context's head; set to its tables
    // here); key flag and cross-fade byte 1, third flag byte 0, counters 0.
    void Construct(CEffectVertexContext* vertex);
    void Record(const S_EFFECT_DRAW_NODE* list, S_EFFECT_RECORDER_SLOT* slot, uint32_t batchLimit,
                uint32_t capacity);
    // Dispatches one command (kinds 0-11; above: refused).
    bool RecordCommand(uint8_t* command, const Math::Matrix44* matrix);

    uint8_t* ReserveQuad(const uint8_t* command);
    uint8_t* ReserveInstance(const uint8_t* command);
    void BeginCommand(const uint8_t* command);
    // The mesh instance command's begin (kind 6): its draw mode holds the
    // byte form (128-233), whose technique is the map's entry 156 + byte -
    // 128; the instance record takes no vertex writer, so none is looked up
    // (a CPU row for the byte picked a sprite technique, and a byte past 155
    // refused the command).
    void BeginMeshCommand(const uint8_t* command);
    void BeginCommandEx(uint16_t flags, uint16_t flags2, bool opaque, uint32_t extra);
    // Appends the mesh batch (kinds 6, 10) and moves to the next write position.
    bool CommitMeshBatch(const uint8_t* command);
    // Appends the sprite batch of kinds 0-4 (blend code in bits 3-5 of the
    // first word, the reserved vertices) and moves to the next write position.
    bool CommitSpriteBatch();
    void SetAlphaReference(uint8_t reference) { m_alphaReference = reference; }
    bool GetCrossFade() const { return m_crossFade != 0; }
    void SetCrossFade(bool on) { m_crossFade = on ? 1 : 0; }
    void SetTypeCode(uint32_t code) { m_typeCode = code; }
    void SetTechnique(int32_t technique) { m_technique = technique; }

    CEffectVertexContext& VertexContext() { return *m_vertex; }
    // Reserves `units` units of a vertex list (kinds 3, 4): the count is the
    // vertex count; null when capacity or batch space is short.
    uint8_t* ReserveVertices(uint32_t units, uint32_t typeCode);
    S_EFFECT_RECORDER_SLOT* Slot() const { return m_slot; }
    uint32_t GetUsed() const { return m_used; }
    uint32_t GetOverflow() const { return m_overflow; }
    uint32_t GetStateWord() const { return m_state; }
    void SetStateWord(uint32_t state) { m_state = state; }
    uint32_t GetTypeCode() const { return m_typeCode; }
    uint32_t GetFirstVertex() const { return m_firstVertex; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTechnique() const { return m_technique; }
    uint64_t GetArgumentValue() const { return m_argument; }
    uint64_t GetNodeValue() const { return m_nodeValue; }
    bool GetKeyFlag() const { return m_keyFlag != 0; }
    void SetKeyFlag(bool on) { m_keyFlag = on ? 1 : 0; }
    void SetTextureList(const void* list) { m_textureList = list; }
    uint8_t* CurrentWrite() const { return m_current; }

    // What the vertex routines of callback commands use: the first item link
    // (the argument value), the current transform (identity unless a
    // routine sets one), the vertex push into the last reservation, and the
    // camera's position and right axis (the default side of a strip).
    void SetArgumentValue(uint64_t value) { m_argument = value; }
    void SetCurrentTransform(const Math::Matrix44* matrix);
    const Math::Matrix44& CurrentTransform() const { return m_transform; }
    // Writes `vertex` (32 bytes) with its x, y, z through the current
    // transform, w kept; false once the reservation is full.
    bool PushVertex(const uint8_t* vertex);
    Math::Vector4 CameraPosition() const { return m_vertex->camera.r[3]; }
    Math::Vector4 DefaultSideVector() const { return m_vertex->camera.r[0]; }

    // The two bytes the render queue hands over before it records a slot.
    void SetQueueFlags(bool crossFade, bool third)
    {
        m_crossFade = crossFade ? 1 : 0;
        m_thirdFlag = third ? 1 : 0;
    }
    bool GetThirdFlag() const { return m_thirdFlag != 0; }

private:
    // Texture index, blend code, alpha reference and the state word.
    void BeginCommandState(const uint8_t* command);
    CEffectVertexContext* m_vertex;
    S_EFFECT_RECORDER_SLOT* m_slot;
    uint32_t m_typeCode;
    uint32_t m_firstVertex;
    uint32_t m_vertexCount;
    uint32_t m_state;
    uint16_t m_blendCode;
    uint16_t m_textureIndex;
    int32_t m_technique;
    uint8_t m_alphaReference;
    uint64_t m_argument;
    uint64_t m_nodeValue;
    const void* m_textureList;
    uint32_t m_capacity;
    uint32_t m_used;
    uint32_t m_overflow;
    uint8_t* m_current;
    uint8_t* m_next;
    uint8_t* m_push = nullptr;  // the next vertex PushVertex writes, up to m_next
    Math::Matrix44 m_transform{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    uint8_t m_keyFlag;
    uint8_t m_crossFade;
    uint8_t m_thirdFlag;
};

}  // namespace qmgl
