// The per-entry draw state of a model draw: which model, texture set and
// instance block an entry draws with, caches that skip repeated input-format,
// material and render-state work, and the routines that write an entry's
// draw commands into the device's display list.
//
// The vertex format, index buffer and streams go through the device's own
// bound-state cache, so a repeated draw writes draw commands only. Entries
// drawn here must have been accepted by CDrawContext::BindModelShaders,
// which checks the table indices these routines use.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CG1MModel;
class CGraphicsDevice;
class CShader;
class CTextureSet;
struct S_G1M_INPUT_FORMAT;
struct S_G1M_MATERIAL;
struct S_G1M_MESH;
struct S_G1M_SUBMESH;

struct S_MESH_INSTANCE_BLOCK {
    const uint8_t* jointMatrices = nullptr;  // rows of 16 bytes
    uint8_t rowsPerJoint = 0;
    uint8_t matrixMode = 0;                  // 2: current and previous matrix per joint
    uint16_t instanceCount[2] = {};          // per draw mode
};

// Input-format record bytes read by the draw.
constexpr uint32_t kInputFormatFlagsOffset = 28;
constexpr uint32_t kInputFormatRenderStateOffset = 62;
// A submesh material index that selects the built-in empty material (no
// textures), as hair submeshes have.
constexpr uint32_t kNoMaterialIndex = 0xFFFFFFFF;

class CMeshDrawState;

// What the scene coordinator adds to an entry's draw: its instance set-up,
// the joint and cloth binding of each submesh (with the cloth node count in
// the cloth routines, else 0) and the per-submesh shader constants. The
// defaults do nothing.
class IMeshDrawHooks {
public:
    virtual ~IMeshDrawHooks() = default;
    virtual void SetUpInstances(CMeshDrawState&, CShader*) {}
    virtual void BindJoints(CMeshDrawState&, const S_G1M_SUBMESH&, CShader*, uint32_t /*clothNodes*/) {}
    virtual void SetSubmeshConstants(CMeshDrawState&, const S_G1M_SUBMESH&, CShader*) {}
};

class CMeshDrawState {
public:
    // The submesh's layout, index buffer and streams when they differ from
    // what the device has bound, then one draw command per draw range
    // (48 with the current mode's instance count when instanced, else 46).
    void EmitSubmeshDraw(const S_G1M_SUBMESH& submesh, CGraphicsDevice* device, const CG1MModel* model);
    // The submesh's input format when the record or the shader changed, and
    // render state 4 from its byte 62 when that differs; the Mode1 form
    // writes the render state in draw mode 1 only. False when the record is
    // not in its table (nothing is bound).
    bool BindInputFormat(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device);
    bool BindInputFormatMode1(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device);

    // Draw routines of an entry: joint matrices, input format (the three
    // variants), material when it changed, ApplyParameters and the draws
    // of each submesh. Nothing is drawn when the block is instanced but
    // the current mode has no instances.
    void DrawEntry(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 0, false); }
    void DrawEntryWithState(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 1, false); }
    void DrawEntryMode1State(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 2, false); }
    // The same for cloth-bound entries: the joint binding also gets the node
    // count of the cloth the entry's reference names (see mesh_cloth_reference.h).
    void DrawClothEntry(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 0, true); }
    void DrawClothEntryWithState(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 1, true); }
    void DrawClothEntryMode1State(CShader* shader, CGraphicsDevice* device) { DrawWith(shader, device, 2, true); }
    // An entry with hair: per submesh its material (the empty one for index
    // kNoMaterialIndex), constants and ApplyParameters, then the shader's
    // hair passes: BeginHair; for each pass j < passes that begins, each
    // sub-pass k < subPasses that begins gets the model's hair set named by
    // the entry's cloth reference and draws; each begun pass ends; EndHair.
    void DrawHairEntry(CShader* shader, int32_t passes, int32_t subPasses);

    // What the caller sets per entry.
    const S_G1M_MESH* entry = nullptr;
    const CG1MModel* model = nullptr;
    // Supplies input formats of submeshes whose flag bit 0 is clear.
    const CG1MModel* secondary = nullptr;
    CTextureSet* textures = nullptr;
    uint32_t textureBase = 0;
    const void* instanceObject = nullptr;  // non-null: instanced draws
    S_MESH_INSTANCE_BLOCK instances;
    int32_t drawMode = 0;
    IMeshDrawHooks* hooks = nullptr;  // optional

    // Set by the draw routines: the entry's joint matrices (null without a buffer).
    const uint8_t* entryMatrices = nullptr;

    // Caches; Reset forgets them (a new frame, or after the device's
    // bindings were reset).
    void Reset();
    const S_G1M_INPUT_FORMAT* lastInputFormat = nullptr;
    const S_G1M_MATERIAL* lastMaterial = nullptr;
    CTextureSet* lastTextures = nullptr;
    uint32_t lastTextureBase = 0;
    CShader* lastShader = nullptr;
    CShader* lastFormatShader = nullptr;
    int32_t renderState4 = -1;  // the value last recorded, -1 none

private:
    const S_G1M_INPUT_FORMAT* InputFormatOf(const S_G1M_SUBMESH& submesh) const;
    bool BindFormat(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device, bool writeState);
    void DrawWith(CShader* shader, CGraphicsDevice* device, int32_t formatBinding, bool cloth);
    // False when the block is instanced but the current mode has no instances.
    bool BeginEntry(CShader* shader);
    void BindMaterial(const S_G1M_SUBMESH& submesh, CShader* shader);
};

}  // namespace qmgl
