// The base of every engine shader. A shader joins one loaded shader file,
// the graphics device, the render context, up to five parameter sets (its
// own and four shared ones) and one array of program binding tables per
// stage. It keeps the current entry of each of the file's seven option
// dimensions, the current pass, the draw's texture set, a sampler-name table
// and a binding table that maps binding ids to sampler and constant slots.
//
// Draw sequence: Begin, BeginPasses, then per pass BeginPass, ApplyParameters,
// the caller's draw, EndPass; then EndPasses and End. Compute: BeginCompute,
// per pass BeginComputePass, CommitPass, the dispatch, EndComputePass; then
// EndCompute. Programs of an option combination are created when a pass
// first needs them (or all at once by CreatePrograms).
//
// Stage order of every per-stage array here: vertex, pixel, hull, domain,
// geometry, compute (the device's stage numbers are used only when recording).
//
// Thread rules: the render thread. The device and render-context counts
// change under the engine's reference-count lock; every other count here is
// a plain count.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shader_texture_set.h"

namespace Math {
struct Matrix44;
struct Vector4;
}  // namespace Math

namespace qmgl {

class CGraphicsDevice;
class CRenderContext;
class CShaderFile;
class CShaderParameterSet;
class CShadowMapper;
class CTextureSet;
class IMemoryAllocator;
struct S_PROGRAM_BINDING_TABLE;
struct S_SHADER_PARAMETER_TABLE;
struct S_SHADER_PASS;
struct S_TEXTURE;

constexpr uint32_t kShaderSharedSets = 4;
// Program stages of a shader, in the order above.
constexpr uint32_t kShaderProgramStages = 6;
constexpr uint32_t kShaderOptionCount = 7;
// Sampler slots that get resources; one more name slot absorbs bindings without a slot.
constexpr uint32_t kShaderTextureSlots = 16;
constexpr uint32_t kShaderSamplerNames = 17;
// Texture-coordinate indices sent as "texIdx", one per constant slot.
constexpr uint32_t kShaderTexIdxSlots = 8;
// Binding table: 11 rows of 8 entries per kind of binding id.
constexpr uint32_t kBindingRows = 11;
constexpr uint32_t kBindingEntries = kBindingRows * 8;
// A binding without a sampler or constant slot.
constexpr int32_t kNoSamplerSlot = 16;
constexpr int32_t kNoConstantSlot = 8;

// Flag bits of a shader.
enum ShaderFlag : uint32_t {
    kShaderPackedTextures = 1u << 1,    // in-order assignment is packed; no layout evaluation
    kShaderRefreshOnBlock = 1u << 2,    // a selected state block refreshes the pass entries at once
    kShaderChoosePrograms = 1u << 3,    // programs are chosen again before the next binding
    kShaderOptionsChanged = 1u << 4,    // the pass entries must be fetched again
    kShaderStateBlockDirty = 1u << 5,   // the pending state block must be matched
    kShaderAssignTextures = 1u << 6,    // textures are assigned in order again
    kShaderTextureSetChanged = 1u << 7, // the texture layout must be matched again
    kShaderBindingsRebuilt = 1u << 8,   // textures bound through the binding table are assigned again
    kShaderSendTexIdx = 1u << 9,        // "texIdx" must be sent again
    kShaderSamplerLayout = 1u << 10,    // the sampler layout changed (shadow textures)
    kShaderAccessoryApply = 1u << 11,
    kShaderListMode = 1u << 12,         // the device's display-list mode when the layout was matched
    kShaderSwitch13 = 1u << 13,
};

struct S_SHADER_BINDING_ENTRY {
    int32_t sampler;       // 0-15; 16 none
    int32_t constant;      // 0-7; 8 none
    int32_t elementIndex;  // the texture-set element bound to it
    const char* name;      // in the file image
};

struct S_SHADER_BINDING_TABLE {
    S_SHADER_BINDING_ENTRY first[kBindingEntries];
    S_SHADER_BINDING_ENTRY second[kBindingEntries];
    int16_t constantCount;  // one more than the highest constant slot registered
    int16_t unregistered;   // 1 until the first registration
};

// One entry of a parameter list handed to BindParameterList.
struct S_SHADER_PARAMETER_LIST_ENTRY {
    uint8_t callerBytes[10];
    uint16_t handle;  // in: a hint; out: the resolved handle
    uint32_t reserved;
    const char* name;
    uint8_t moreCallerBytes[8];
};
static_assert(sizeof(S_SHADER_PARAMETER_LIST_ENTRY) == 32, "parameter list entries are 32 bytes");
struct S_SHADER_PARAMETER_LIST {
    uint32_t count;
    uint32_t reserved;
    // count entries follow.
    S_SHADER_PARAMETER_LIST_ENTRY* Entries() { return reinterpret_cast<S_SHADER_PARAMETER_LIST_ENTRY*>(this + 1); }
};

// The entry of a binding id in one array of the table; -1 for ids outside
// the 11 rows (including every negative id).
int32_t ShaderBindingEntryIndex(int32_t id);

class CShader : public CResource {
public:
    CShader();
    ~CShader() override;

    // `programs[stage]` holds one entry per program of the stage in the file,
    // `stateBlocks` two state blocks of the file's size; both lie in the
    // caller's block. `ownSetMemory` holds a set for `ownTable` (when given).
    // False for more than four shared sets, a profile code outside the
    // accepted ones, neither vertex nor compute programs, option tables that
    // do not fit the file, or InitParameters answering false; what was
    // taken before stays with the shader and goes with it.
    bool Initialize(CGraphicsDevice* device, IMemoryAllocator* allocator, CShaderFile* file, void* ownSetMemory,
                    const S_SHADER_PARAMETER_TABLE* ownTable, uint32_t sharedCount,
                    CShaderParameterSet* const* sharedSets, S_PROGRAM_BINDING_TABLE** const programs[6],
                    void* stateBlocks, CRenderContext* context);
    // Creates the table of every program of every stage; with `releaseFile`
    // and full success the file gives its program storage back.
    bool CreatePrograms(bool releaseFile);

    // --- virtual interface ---------------------------------------------------------------
    void Destroy() override;
    virtual void ReleasePrograms();
    // Match slots: the best entry of the dimension for the key is selected
    // when it differs from the current one; the answer is the exact flag.
    virtual bool MatchRenderState(const S_RENDER_STATE_OPTION& key);
    virtual bool MatchOptionMask(uint32_t key);
    virtual bool MatchSkinning(const S_SKINNING_OPTION& key);
    virtual bool MatchInputFormat(const S_INPUT_FORMAT_OPTION& key);
    virtual bool MatchTextureLayout(const S_TEXTURE_LAYOUT_OPTION& key);
    virtual bool MatchVariation(const S_VARIATION_OPTION& key);
    // `argument` is passed through to nothing; callers' compute context.
    virtual bool BeginCompute(void* argument);
    virtual bool Begin();
    virtual void EndCompute(void* argument);
    virtual void End();
    virtual int32_t GetPassCount() const;
    virtual int32_t BeginPasses();
    virtual void EndPassesHook() {}
    virtual void EndPasses();
    virtual bool BeginComputePass(void* argument, int32_t pass);
    virtual bool BeginPass(int32_t pass);
    virtual void EndComputePass() { m_currentPass = -1; }
    virtual void EndPass() { m_currentPass = -1; }
    virtual void CommitPass(void* argument);
    virtual void ApplyParameters();
    virtual bool CanCompute() const { return false; }
    virtual bool IsFlag13Set() const { return (m_flags & kShaderSwitch13) != 0; }
    // True for a shader that rewrites the render context's light colours on
    // every pass (fur layers): a caller must not cache them across its pass loop.
    virtual bool DrivesLayerLighting() const { return false; }
    virtual void* FindAccessory(const char*) { return nullptr; }
    // The names of a defaults entry's option string (see GetDefaultsEntry).
    virtual int32_t GetOptionCount(const uint8_t* entry) const;
    virtual int32_t GetOptionName(char* buffer, uint32_t capacity, const uint8_t* entry, int32_t index) const;
    virtual const char* GetName() const;
    virtual void BindParameterList(S_SHADER_PARAMETER_LIST* list);
    virtual void NotifyAccessories(int32_t, const void*, void*) {}
    // Hair drawing (DrawHairEntry): begin and end of the hair draw, of pass
    // j and of sub-pass k; the base draws no hair, so its begins answer false.
    virtual bool BeginHair() { return false; }
    virtual void EndHair() {}
    virtual bool BeginHairPass(int32_t) { return false; }
    virtual void EndHairPass() {}
    virtual bool BeginHairSubPass(int32_t) { return false; }
    virtual void DrawHair() {}
    // The model's hair-set record (104 bytes) that the next DrawHair draws; null when the entry names none.
    virtual void SetHairSet(const uint8_t*) {}
    virtual void SetUserObject(int32_t kind, const void* data, void* object) { NotifyAccessories(kind, data, object); }
    virtual bool InitParameters() { return true; }
    virtual void RegisterBindings(S_SHADER_BINDING_TABLE* table);
    virtual void OnStateBlockMiss() {}
    virtual bool IsStateBlockEqual(const void*, const void*) const { return true; }
    virtual bool SelectRenderState(int32_t index);
    virtual bool SelectOptionMask(int32_t index);
    virtual bool SelectSkinning(int32_t index);
    virtual bool SelectInputFormat(int32_t index);
    virtual bool SelectTextureLayout(int32_t index);
    virtual bool SelectVariation(int32_t index);
    virtual bool SelectStateBlock(int32_t index);
    // Hooks: a compute pass began; a pass found its pass group already open.
    virtual void OnComputePassBegun(void*, int32_t) {}
    virtual void OnPassGroupContinued(int32_t) {}

    // --- techniques: the per-draw choice model submission makes by pass kind ---------------
    // A technique is an entry of the file's variation dimension (the
    // deferred shader's lighting sets are its techniques too): the count is
    // the file's variation count (0 counts as 1; 0 without a file), the
    // current technique the selected variation.
    int32_t GetTechniqueCount() const;
    int32_t GetTechnique() const { return static_cast<int32_t>(m_optionIndices[kOptionVariation]); }
    void SelectTechnique(int32_t technique) { SelectVariation(technique); }
    // True for a shader that draws each object through all its passes
    // before the next object; no engine or game class is one.
    virtual bool IsPerObject() const { return false; }
    // After the passes of an object (or of a run); the base has nothing to end.
    virtual void EndObject() {}

    // --- programs and passes ---------------------------------------------------------------
    bool UpdateProgram();
    bool BindPassPrograms(int32_t pass);
    bool BindComputeProgram(void* argument, int32_t pass);
    void RefreshBindingList(int32_t pass);

    // --- parameters ----------------------------------------------------------------------------
    // Handle bits 0-7 index, 8-13 table position, 14-15 set (0 own, 1-3 shared 0-2).
    bool SetParameter(uint32_t handle, int32_t type, uint32_t count, const void* value, const char* name);
    // A parameter of the shader's own set: the one at the key's index (its
    // low 8 bits) when the names match, else the one of that name; false
    // when the set has neither (nothing written).
    bool SetOwnParameter(uint32_t key, int32_t type, uint32_t count, const void* value, const char* name);
    CShaderParameterSet* FindParameterSet(const char* name, int32_t* index) const;
    bool SetParameterByName(const char* name, int32_t type, uint32_t count, const void* value);
    bool ApplyParameterDefaults();
    // The first shared set whose chain of parameter tables holds `table`, or null.
    CShaderParameterSet* FindSharedSet(const S_SHADER_PARAMETER_TABLE* table) const;
    // Puts the set into the first empty shared slot with a reference of its
    // own; false when all four are taken (or the set is null).
    bool AttachSharedSet(CShaderParameterSet* set);
    // Swaps the set of a shared slot (0-3; others are ignored): the new set
    // gains a reference before the old one loses its own, so handing in
    // the set already there keeps it alive. Null empties the slot.
    void ReplaceSharedSet(uint32_t slot, CShaderParameterSet* set);
    // Every parameter of the own and the shared sets is sent again at the
    // next ApplyParameters: for a pass whose constants another shader of
    // the same sets may have overwritten since this one last sent them.
    void MarkAllConstantBuffersDirty();
    // Entry n of the file's defaults block, checked against the image; null when absent.
    const uint8_t* GetDefaultsEntry(uint32_t n) const;
    // The parameter name of a defaults entry (NUL-terminated inside the image), or null.
    const char* GetDefaultsEntryName(const uint8_t* entry) const;

    // --- options -------------------------------------------------------------------------------
    bool SetOptionMask(uint32_t value);
    void RefreshProgramOptions();
    bool RefreshStateBlock();
    bool RefreshStateBlockIfDirty();
    // The pending state block a caller edits before setting the dirty flag.
    uint8_t* GetPendingStateBlock() { return m_pendingBlock; }
    const uint8_t* GetCurrentStateBlock() const { return m_currentBlock; }
    void MarkStateBlockDirty() { m_flags |= kShaderStateBlockDirty; }

    // --- bindings and samplers ---------------------------------------------------------------------
    static void InitBindingTable(S_SHADER_BINDING_TABLE* table);
    static int32_t RegisterBindingFirst(S_SHADER_BINDING_TABLE* table, int32_t id, int32_t sampler, int32_t constant,
                                        const char* name);
    static int32_t RegisterBindingSecond(S_SHADER_BINDING_TABLE* table, int32_t id, int32_t sampler,
                                         int32_t constant, const char* name);
    // Stages n, then "sSpMap" at index n (the slot the counts reserve for
    // it; the first shadow name follows at n + 1), shadows, "sJitter", and
    // the names of the current binding list.
    void BuildSamplerNames();

    // --- textures, input format, skinning ------------------------------------------------------------
    bool SetTextureSet(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, uint32_t indexOffset);
    // A model's 200-byte material record has the description's layout; its
    // texture indices are relative to `textureBase` of the texture set.
    bool SetMaterialTextures(const S_TEXTURE_SET_DESC& material, CTextureSet* textures, uint32_t textureBase)
    {
        return SetTextureSet(material, textures, textureBase);
    }
    // The vertex-stream description of the next draws: the same description
    // as a texture set (a count, two words, then 12-byte elements), with its
    // table of textures (none: the slots it names draw with nothing bound
    // from a table) and the offset added to the elements' indices.
    bool SetVertexStream(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures = nullptr, uint32_t indexOffset = 0)
    {
        return SetTextureSet(desc, textures, indexOffset);
    }
    // The pending stream-binding refresh: when the binding table was rebuilt
    // (a new description, or a pass whose programs bind another list), the
    // description's elements are bound through it again. ApplyParameters
    // runs it too; a caller that changes the programs outside a pass runs it
    // itself.
    void RefreshStreamBindings();
    bool EvaluateTextureLayout(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures);
    void AssignBoundTextures();
    int32_t AssignTexturesInOrder(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, float* indices,
                                  const S_TEXTURE** slots);
    int32_t AssignPackedTextures(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, float* indices,
                                 const S_TEXTURE** slots);
    void UploadTextureIndices();
    void AssignShadowTextures(const CShadowMapper* mapper, const S_TEXTURE** slots);
    bool VerifyTextureBindings(const S_TEXTURE_SET_DESC& desc) const;
    bool VerifySpecialMap(const S_TEXTURE_SET_DESC& desc) const;
    // colours: diffuse, ambient, specular, emissive (float4 each), or null.
    bool SetInputFormat(uint32_t value, const float* colours);
    bool UpdateInputVariant(uint32_t weightsPerVertex, uint32_t matrixCount, uint32_t flags, uint32_t third);
    // Assigns textures, refreshes options and bindings as flagged and records
    // the texture command of every assigned slot that changed.
    void ApplyResources();

    // --- joint palettes (shader_palette.cpp) --------------------------------------------------------
    // Constant block 0 is the render context's "mL2W", block 4 its
    // "mL2WPrev" (render_context.h); each write widens the block's changed
    // range, and nothing is written past its 512 bones or without a context.
    // Block 0 takes bone count x 3 rows from `rows` (x 2 when the skinning
    // variant keeps two matrices per bone).
    void UploadPalette(uint32_t boneCount, const Math::Vector4* rows);
    // Block 4 takes bone count x 3 rows from `rows`.
    void UploadPreviousPalette(uint32_t boneCount, const Math::Vector4* rows);
    // Marks the rows of bones first .. first + count - 1 of block 0 changed.
    void MarkPaletteRows(uint32_t firstBone, uint32_t boneCount);
    // Bone `bone`'s three rows of block 0: the matrix's first three columns.
    void WritePaletteBone(uint32_t bone, const Math::Matrix44& matrix);
    // The current skinning variant has bit 0x80: two matrices per bone.
    bool KeepsTwoMatricesPerBone() const;

    // --- state, for derived classes, the render context and tests ---------------------------------------
    CGraphicsDevice* GetDevice() const { return m_device; }
    CRenderContext* GetRenderContext() const { return m_context; }
    CShaderFile* GetFile() const { return m_file; }
    CShaderParameterSet* GetOwnSet() const { return m_ownSet; }
    CShaderParameterSet* GetSharedSet(uint32_t n) const { return n < kShaderSharedSets ? m_shared[n] : nullptr; }
    S_PROGRAM_BINDING_TABLE* GetProgramTable(uint32_t stage, uint32_t index) const;
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    // The allocator Destroy returns the shader's block to, for a creator
    // that must drop a shader it could not initialise.
    void AdoptAllocator(IMemoryAllocator* allocator) { m_allocator = allocator; }
    uint32_t GetOptionIndex(uint32_t dimension) const
    {
        return dimension < kShaderOptionCount ? m_optionIndices[dimension] : 0;
    }
    bool HasOption(uint32_t dimension) const { return (m_optionPresence >> (2 * dimension) & 1) != 0; }
    bool HasSeveralOptions(uint32_t dimension) const { return (m_optionPresence >> (2 * dimension + 1) & 1) != 0; }
    const S_RENDER_STATE_OPTION& GetRenderState() const { return m_renderState; }
    uint32_t GetOptionMaskValue() const { return m_optionMask; }
    const S_SKINNING_OPTION& GetSkinning() const { return m_skinning; }
    const S_INPUT_FORMAT_OPTION& GetInputFormat() const { return m_inputFormat; }
    const S_TEXTURE_LAYOUT_OPTION& GetTextureLayout() const { return m_textureLayout; }
    const S_VARIATION_OPTION& GetVariation() const { return m_variation; }
    const S_SHADER_PASS* GetPassEntries() const { return m_passEntries; }
    int32_t GetCurrentPass() const { return m_currentPass; }
    const char* GetSamplerName(uint32_t slot) const { return slot < kShaderSamplerNames ? m_samplerNames[slot] : nullptr; }
    int32_t GetFirstFreeSampler() const { return m_firstFreeSampler; }
    int32_t GetFirstShadowSampler() const { return m_firstShadowSampler; }
    int32_t GetShadowSamplerCount() const { return m_shadowSamplerCount; }
    int32_t GetSamplerCount() const { return m_samplerCount; }
    const S_SHADER_BINDING_TABLE& GetBindingTable() const { return m_bindingTable; }
    // The current pass binding list in the file image (checked at load), or null.
    const uint8_t* GetBindingList() const { return m_bindingList; }
    // Null for a slot not assigned since the last SetTextureSet: see IsSlotAssigned.
    const S_TEXTURE* GetResourceSlot(uint32_t slot) const;
    bool IsSlotAssigned(uint32_t slot) const;
    // Puts a texture into a sampler slot for the next texture commands (the
    // accessories' placements); slots outside 0-15 are skipped.
    void SetResourceSlot(int32_t slot, const S_TEXTURE* texture)
    {
        if (slot >= 0 && slot < static_cast<int32_t>(kShaderTextureSlots))
            m_resourceSlots[slot] = texture;
    }
    const float* GetTexIdx() const { return m_texIdx; }
    // The sampler slots of the flash-light cookie and its shadow map (-1: the
    // program has none).
    int32_t GetFlashLightCookieSlot() const { return m_flashLightCookieSlot; }
    int32_t GetFlashLightShadowSlot() const { return m_flashLightShadowSlot; }
    void SetFlashLightSlots(int32_t cookie, int32_t shadow)
    {
        m_flashLightCookieSlot = cookie;
        m_flashLightShadowSlot = shadow;
    }
    const S_TEXTURE_SET_DESC& GetTextureSet() const { return m_textureSet; }
    CTextureSet* GetBoundTextures() const { return m_boundTextures; }
    uint32_t GetAssignedStageCount() const { return m_assignedStageCount; }
    // The pass entries of the file per option combination; GetPassCount may
    // run fewer (or others) of them.
    int32_t GetFilePassCount() const;
    // State changes dropped because no state block matched (ApplyParameters
    // and CommitPass go on without them).
    uint32_t GetDroppedStateChanges() const { return m_droppedStateChanges; }

protected:
    // Creates the table of one program; `strict`: a shared set that fails to
    // fill ends the creation (UpdateProgram), else the others are still filled.
    bool CreateProgramTable(uint32_t stage, uint32_t index, bool strict);
    // The pass entries for the current indices and, when the binding list of
    // pass max(current pass, 0) changed, the names and the binding table.
    void FetchPassEntries();
    // Stores an option index and copies its entry; false for an index outside the table.
    bool SelectEntry(uint32_t dimension, int32_t index, void* copy);
    void MakeBindingListCurrent(uint32_t listOffset);
    void SetBindingList(const uint8_t* list);
    void ReleaseBoundTextures();
    const uint8_t* OptionTable(uint32_t dimension) const;
    void CountDroppedStateChange(bool kept);
    // The binding entry of a texture-set element's first or second id, or null.
    S_SHADER_BINDING_ENTRY* BindingEntry(bool second, uint16_t id);
    const S_SHADER_BINDING_ENTRY* BindingEntry(bool second, uint16_t id) const;
    void WriteTextureLayoutConstants(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures);

    CGraphicsDevice* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CShaderFile* m_file = nullptr;
    CRenderContext* m_context = nullptr;
    CShaderParameterSet* m_ownSet = nullptr;
    CShaderParameterSet* m_shared[kShaderSharedSets] = {};
    S_PROGRAM_BINDING_TABLE** m_programs[kShaderProgramStages] = {};
    const S_TEXTURE* m_resourceSlots[kShaderSamplerNames] = {};
    const char* m_samplerNames[kShaderSamplerNames] = {};
    S_SHADER_BINDING_TABLE m_bindingTable{};
    float m_texIdx[kShaderTexIdxSlots] = {};
    S_TEXTURE_SET_DESC m_textureSet{};
    uint32_t m_assignedStageCount = 0;
    const uint8_t* m_bindingList = nullptr;  // in the file image
    CTextureSet* m_boundTextures = nullptr;
    uint32_t m_optionPresence = 0;
    S_RENDER_STATE_OPTION m_renderState{};
    uint32_t m_optionMask = 0;
    S_SKINNING_OPTION m_skinning{};
    S_INPUT_FORMAT_OPTION m_inputFormat{};
    S_TEXTURE_LAYOUT_OPTION m_textureLayout{};
    S_VARIATION_OPTION m_variation{};
    uint8_t* m_currentBlock = nullptr;
    uint8_t* m_pendingBlock = nullptr;
    int32_t m_firstFreeSampler = 0;
    int32_t m_firstShadowSampler = -1;
    int32_t m_flashLightCookieSlot = -1;
    int32_t m_flashLightShadowSlot = -1;
    int32_t m_shadowSamplerCount = 0;
    int32_t m_samplerCount = 0;
    uint32_t m_optionIndices[kShaderOptionCount] = {};
    const S_SHADER_PASS* m_passEntries = nullptr;
    uint64_t m_spare0 = 0;
    uint32_t m_spare1 = 0;
    int32_t m_currentPass = -1;
    uint32_t m_flags = 0;
    uint32_t m_droppedStateChanges = 0;
};

// Flag bit 13 of the shader follows bit 0 of `value` (IsFlag13Set reads it).
void SetShaderSwitch(CShader* shader, int32_t value);

}  // namespace qmgl
