// The effect draw context: the one place through which the effect system
// turns recorded particle primitives into GPU work. Its leading part,
// CEffectVertexContext, carries what the vertex writers need (camera matrix,
// packed camera directions, the current writer row and the two static
// tables); the same part heads every slot of the effect render queue, which
// fills its copy (camera matrix, then UpdateViewVectors) when it opens the
// slot. The rest holds the device, the white texture, the four shared effect
// vertex formats, the draw blend table and the default effect shader (the
// built-in CEffectDefaultShader unless the owner supplies another).
//
// Lifecycle: Construct (no device, no formats) -> Initialize (device, white
// texture, formats, default shader) -> ReleaseResources (back to
// constructed; may be initialised again) -> Destroy. Initialize releases
// nothing it acquired before a failure; ReleaseResources (or Destroy) does,
// and is harmless when repeated or when nothing was acquired.
//
// Thread rules: no lock of its own. Recording (update side) and drawing
// (render side) use it at different times under the render queue's slot
// states; counts of the device and formats change inside the engine's
// reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/effect/shader/effect_default_shader.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/draw/effect_vertex_context.h"

namespace qmgl {

class CEffectInstance;
class CGraphicsDevice;
struct ParticleEmitter;
using CParticleEmitter = ParticleEmitter;
class CTexture;
class CVertexBuffer;
class CVertexFormat;
struct S_VERTEX_ELEMENT;

// Vertex layouts of effect primitives (32 and 64 bytes per vertex).
constexpr uint32_t kEffectVertexBytes = 32;
constexpr uint32_t kEffectVertexExBytes = 64;
constexpr uint32_t kEffectVertexElementCount = 4;
constexpr uint32_t kEffectVertexExElementCount = 7;
extern const S_VERTEX_ELEMENT kEffectVertexElements[kEffectVertexElementCount];
extern const S_VERTEX_ELEMENT kEffectVertexExElements[kEffectVertexExElementCount];

// Technique classes: mesh techniques read per-instance data from input
// slot 1; every other technique is a sprite technique reading input slot 0.
bool IsMeshTechnique(int32_t technique);
// Pass types: 0 every technique, 1 the depth-writing family, 2 the sorted
// rest (and every technique past 258), 3 the second family; others none.
bool IsTechniqueInPass(int32_t passType, int32_t technique);

// What a draw of one render-queue slot reads: the recorded batches and
// their counts, the slot's vertex buffer and its vertex-input flag (clear
// only while mesh batches draw), the two queue words (a flag, and the
// multi-view mask used when the flag is set), the camera record (21 rows)
// and the environment record (6 rows).
struct S_EFFECT_DRAW_SLOT {
    const S_EFFECT_RECORDER_SLOT* batches;
    CVertexBuffer* vertexBuffer;
    uint8_t vertexInput;
    uint32_t queueFlag;
    uint32_t multiViewMask;
    const float* camera;
    const float* environment;
};

// The layer switches of one draw.
struct S_EFFECT_DRAW_LAYERS {
    bool first;   // the sorted batches (blend code 6) of the pass type
    bool second;  // the front batches
    bool third;   // mesh batches of blend code 6 with state bit 6
};

class CEffectDrawContext : public CEffectVertexContext {
public:
    // Builds the object in place: the recorder's part (tables, every pointer
    // null, its flags), then the default shader it drives (null: the
    // built-in one; another shader is ended by the context's Destroy).
    void Construct(IEffectDefaultShader* shader);
    // Device and white texture, the four formats (all four requested), the
    // default shader; false at the first step that fails.
    bool Initialize(CGraphicsDevice* device);
    // Step 2 alone: formats A, A2, B, B2; false unless all four exist.
    bool CreateVertexFormats(CGraphicsDevice* device);
    // The shader's resources, then each format (unbound first when it is the
    // device's current one), the device reference and the white texture.
    void ReleaseResources();
    void Destroy();

    CGraphicsDevice* GetDevice() const { return m_device; }
    CTexture* GetWhiteTexture() const { return m_whiteTexture; }
    CVertexFormat* GetFormatA() const { return m_formatA; }
    CVertexFormat* GetFormatA2() const { return m_formatA2; }
    CVertexFormat* GetFormatB() const { return m_formatB; }
    CVertexFormat* GetFormatB2() const { return m_formatB2; }
    const int32_t* GetDrawBlendTable() const { return m_drawBlendTable; }
    void SetDrawBlendTable(const int32_t* table) { m_drawBlendTable = table; }
    // --- batch drawing (effect_batch_drawing.cpp) -----------------------------------------
    // Draws a slot's batches with `shader` (null: the default shader): the
    // shader's BeginDraw, the selected layers, EndDraw; then input slot 0 is
    // unbound and the six saved states put back. False (nothing recorded)
    // without a device, slot or vertex buffer.
    bool DrawSlot(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, const void* lights, void* attachment,
                  const int32_t* blendTable, const float* cameraOverride, const S_EFFECT_DRAW_LAYERS& layers,
                  int32_t passType);
    void DrawBatches(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader);
    void DrawBatchesOfPass(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, int32_t passType);
    void DrawThirdLayerBatches(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader);
    // --- GPU particle drawing (effect_gpu_particle_drawing.cpp) ---------------------------------
    // As DrawSlot, but between BeginDraw and EndDraw vertex format A and the
    // instance's GPU-simulated emitters; input slot 1 is unbound as well.
    // False (nothing recorded) without a device, instance, slot or buffer.
    bool DrawInstanceGpuParticles(CEffectInstance* instance, const void* textureList, S_EFFECT_DRAW_SLOT* slot,
                                  IEffectShader* shader, const void* lights, void* attachment,
                                  const int32_t* blendTable, const float* cameraOverride,
                                  const S_EFFECT_DRAW_LAYERS& layers, int32_t passType);
    // Every drawable GPU emitter of every object of the instance.
    void DrawGpuParticles(CEffectInstance* instance, const void* textureList, IEffectShader* shader,
                          const S_EFFECT_DRAW_LAYERS& layers, int32_t passType);
    // One emitter as one indirect batch; false when it is not drawn (not a
    // GPU emitter with both buffers, not drawable, a template of another
    // kind, refused by the layers or the pass, or a refused draw mode).
    bool DrawGpuEmitter(CParticleEmitter* emitter, const void* textureList, IEffectShader* shader,
                        const S_EFFECT_DRAW_LAYERS& layers, int32_t passType);

    // The recorder state, which records into this context's head.
    CEffectPrimitiveRecorder& Recorder() { return m_recorder; }
    IEffectDefaultShader* GetDefaultShader() const { return m_defaultShader; }
    // The shader a draw that names none uses (null: none).
    IEffectShader* GetDefaultEffectShader() const
    {
        return m_defaultShader != nullptr ? m_defaultShader->AsEffectShader() : nullptr;
    }
    CEffectDefaultShader& BuiltinShader() { return m_builtinShader; }

private:
    void BindSpriteStream(S_EFFECT_DRAW_SLOT* slot, const S_EFFECT_DRAW_BATCH& batch);
    void BindInstanceStream(S_EFFECT_DRAW_SLOT* slot);
    void EndInstanceStream(S_EFFECT_DRAW_SLOT* slot);
    // One batch after the first of a walk: a new routine on a change of
    // technique (or when PrepareBatch asks), with the stream switch between
    // sprite and mesh techniques; then the draw.
    void DrawNextBatch(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, const S_EFFECT_DRAW_BATCH& batch,
                       int32_t* technique, bool depthWritesOff);
    bool AttachDevice(CGraphicsDevice* device);
    void ReleaseFormat(CVertexFormat** format);

    CGraphicsDevice* m_device;
    CTexture* m_whiteTexture;
    CVertexFormat* m_formatA;
    CVertexFormat* m_formatA2;
    CVertexFormat* m_formatB;
    CVertexFormat* m_formatB2;
    const int32_t* m_drawBlendTable;
    CEffectPrimitiveRecorder m_recorder;
    IEffectDefaultShader* m_defaultShader;
    CEffectDefaultShader m_builtinShader;
};

}  // namespace qmgl
