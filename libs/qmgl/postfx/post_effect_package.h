// A loaded post-effect package: the tables of the file (qps_format.h), the
// parameter values (the live value store every entry uploads from), the
// shaders of every entry and, per entry, the parameters and samplers its
// shaders use. It answers queries by index or by name hash and draws one
// entry at a time for a functor: begin (outputs, clear, render state,
// shaders), target size, parameters, textures, rectangles, commit, draw,
// end. Every state change is compared with the device's recorded state
// first, so consecutive entries with equal state record nothing for it.
//
// Shared by reference count between instances and parameter sets; the
// device reference is taken under the engine's reference-count lock.
// Thread rules: loading on any one thread; drawing on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/postfx/qps_format.h"

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CPixelProgram;
class CPostEffectFunctor;
class CPostEffectParameterSet;
class CPostEffectTextureTable;
class CPostEffectVertexProgram;
class CTexture;
class IMemoryAllocator;
struct S_TEXTURE;

// Outputs an entry may draw into at once.
constexpr uint32_t kPostEffectMaxOutputs = 4;
// Blend of the blend override until a functor sets one: source alpha,
// inverse source alpha, add, for colour and alpha.
constexpr uint32_t kPostEffectDefaultBlendWord = 0x00554400u;
// Texel-offset vectors an entry hands to its vertex program at most.
constexpr uint32_t kPostEffectMaxTexelOffsets = 16;

struct S_POST_EFFECT_PARAMETER_USE {
    uint16_t parameter;
    uint16_t elementCount;  // from the shaders' reflection; 0 when neither has it
    uint32_t type;
    uint32_t pixelLocation;   // packed constant location; 0: absent
    uint32_t vertexLocation;
};

struct S_POST_EFFECT_SAMPLER_USE {
    uint16_t sampler;
    uint8_t bound;  // the pixel shader has a sampler of this name
    uint8_t unused;
    int32_t slot;
};

// One per entry record.
struct S_POST_EFFECT_ENTRY {
    CPixelProgram* pixelShader;               // one reference, or null
    uint32_t parameterUseCount;
    uint32_t samplerUseCount;
    S_POST_EFFECT_PARAMETER_USE* parameterUses;
    S_POST_EFFECT_SAMPLER_USE* samplerUses;
    CPostEffectVertexProgram* vertexProgram;  // one reference, or null
};

struct S_POST_EFFECT_PARAMETER_INFO {
    const char* name;
    const char* semantic;  // null without a semantic hash
    uint32_t reported16;
    uint32_t type;
    uint8_t reported[4];   // the record's bytes 24-27; [2] is the element count
    bool hasAnnotation;
    uint32_t size;
};

struct S_POST_EFFECT_ANNOTATION_INFO {
    const char* texts[3];  // null where the flag bit is clear
    uint32_t value;
    float vectors[3][4];
};

struct S_POST_EFFECT_TARGET_INFO {
    const char* name;
    const char* semantic;
    bool hasSize;
};

struct S_POST_EFFECT_TARGET_SIZE {
    uint32_t format;
    uint32_t baseWidth;
    uint32_t baseHeight;
    float widthScale;
    float heightScale;
    uint8_t renderTarget;
};

struct S_POST_EFFECT_SAMPLER_INFO {
    const char* name;
    const char* semantic;
    uint32_t source;
};

struct S_POST_EFFECT_PASS_INFO {
    const char* name;
    uint32_t entryCount;
};

struct S_POST_EFFECT_ENTRY_INFO {
    const char* name;
    uint16_t reported20;
};

class CPostEffectPackage final : public CResource {
public:
    // Reads the header and body from the stream into a new package (count 1,
    // category 25 from `allocator`); null, with everything released, when
    // the file is refused or memory is short. The stream is left at the
    // shader section.
    static CPostEffectPackage* Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                      CByteArrayInputStream* stream);

    // Releases the entries' shaders, the outputs, the functor, the device
    // and both blocks, then frees the object.
    void Destroy() override;

    void SetSizeOverride(int32_t width, int32_t height);
    // Replaces the pair with the override when one is set.
    void GetScreenSize(int32_t* width, int32_t* height) const;
    // Gives entry `entry` its shaders (references taken, the old ones
    // released); the shader-section reader and tests call this.
    bool SetEntryShaders(uint32_t entry, CPixelProgram* pixelShader, CPostEffectVertexProgram* vertexProgram);
    // Resolves every use-list item of every entry against its shaders.
    void BindShaderNames();

    // --- queries: false or null for an index out of range or an unknown name ---------
    bool GetParameterInfo(uint32_t index, S_POST_EFFECT_PARAMETER_INFO* info) const;
    bool GetParameterInfoByName(const char* name, S_POST_EFFECT_PARAMETER_INFO* info) const;
    bool GetParameterValue(uint32_t index, void** value, uint32_t* size) const;
    void* GetParameterValueByName(const char* name, uint32_t* size) const;
    bool GetAnnotation(uint32_t parameter, S_POST_EFFECT_ANNOTATION_INFO* info) const;
    bool GetAnnotationByName(const char* parameterName, S_POST_EFFECT_ANNOTATION_INFO* info) const;
    bool GetRenderTargetInfo(uint32_t index, S_POST_EFFECT_TARGET_INFO* info) const;
    bool GetRenderTargetInfoByName(const char* name, S_POST_EFFECT_TARGET_INFO* info) const;
    bool GetRenderTargetSize(uint32_t index, S_POST_EFFECT_TARGET_SIZE* size) const;
    bool GetRenderTargetSizeByName(const char* name, S_POST_EFFECT_TARGET_SIZE* size) const;
    bool GetSamplerInfo(uint32_t index, S_POST_EFFECT_SAMPLER_INFO* info) const;
    bool GetSamplerInfoByName(const char* name, S_POST_EFFECT_SAMPLER_INFO* info) const;
    bool GetPassInfo(uint32_t index, S_POST_EFFECT_PASS_INFO* info) const;
    bool GetPassInfoByName(const char* name, S_POST_EFFECT_PASS_INFO* info) const;
    bool GetEntryInfo(uint32_t index, S_POST_EFFECT_ENTRY_INFO* info) const;
    bool GetEntryInfoByName(const char* name, S_POST_EFFECT_ENTRY_INFO* info) const;
    uint32_t CountRenderTargetsOfKind(uint32_t kind) const;

    // Copies `length` bytes over the start of every parameter whose name (or
    // semantic) hash matches and whose value holds them; true when one was written.
    bool SetConstant(const char* name, const void* bytes, uint32_t length);
    bool SetConstantBySemantic(const char* semantic, const void* bytes, uint32_t length);

    // --- entry drawing (render thread, in this order) ----------------------------------
    // False on a null functor, an entry out of range, more than four outputs
    // or a push the device refuses; nothing is recorded then.
    bool BeginEntry(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry, CTexture* const* outputs,
                    uint32_t outputCount, bool clearPermitted);
    // The output is the functor's texture-table item of the entry's target.
    bool BeginDefaultEntry(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry);
    bool BeginEntryWithTarget(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry, CTexture* output,
                              bool clearPermitted);
    // Hands the entry's texel-offset table, scaled to the size, to its vertex program.
    void SetTargetSize(int32_t width, int32_t height);
    // Copies the changed nodes of the set into the values and bindings.
    void ApplyParameters(CPostEffectParameterSet* parameters);
    // Binds the table's texture for every render target but the inputs.
    bool BindTextures(const CPostEffectTextureTable* table);
    // Rectangles are left, top, right, bottom in pixels; null: from the margins.
    void SetRects(const int32_t* source, const int32_t* destination);
    // x, y, width, height as fractions of the source and the output.
    void SetRectsNormalized(const float* rect);
    void CommitEntry();
    void DrawEntry();
    bool EndEntry();

    // Overrides of the next BeginEntry's render state.
    void SetBlendOverride(uint8_t enable, uint32_t blendWord);
    void SetAlphaTestOverride(uint8_t enable, uint8_t reference, uint32_t function);

    // The texture coordinates (u0, v0, u1, v1) that map the destination
    // rectangle of `destination` onto the source rectangle of `source`
    // (either pair may be null).
    static void ComputeTexRect(float* out, const CTexture* source, const int32_t* sourceRect,
                               const CTexture* destination, const int32_t* destinationRect);
    // Constant-array uploads of a value: false when the code has no shape.
    static bool UploadVertexConstant(CGraphicsDevice* device, uint32_t location, const void* data, uint32_t type,
                                     uint32_t arrayCount);
    static bool UploadPixelConstant(CGraphicsDevice* device, uint32_t location, const void* data, uint32_t type,
                                    uint32_t arrayCount);

    // --- tables, for the instance and the functors -------------------------------------
    const S_QPS_HEADER& GetHeader() const { return m_header; }
    bool IsVersion13() const { return m_header.version == kQpsVersion13; }
    // The text at a string-table offset; null when the offset is out of the
    // table or the text has no terminator inside it.
    const char* GetText(uint32_t offset) const;
    uint32_t GetParameterCount() const { return m_parameterCount; }
    uint32_t GetRenderTargetCount() const { return m_targetCount; }
    uint32_t GetSamplerCount() const { return m_samplerCount; }
    uint32_t GetPassCount() const { return m_passCount; }
    uint32_t GetEntryCount() const { return m_entryCount; }
    uint32_t GetEntryStateCount() const { return m_entryStateCount; }
    const S_QPS_PARAMETER* GetParameterRecord(uint32_t index) const;
    const S_QPS_RENDER_TARGET* GetRenderTargetRecord(uint32_t index) const;
    const S_QPS_SIZE* GetSizeRecord(uint32_t index) const;
    const S_QPS_PASS* GetPassRecord(uint32_t index) const;
    const S_QPS_ENTRY* GetEntryRecord(uint32_t index) const;
    const S_QPS_ENTRY_STATE* GetEntryStateRecord(uint32_t index) const;
    // The entry-state record entry `entry` names, or null.
    S_QPS_ENTRY_STATE* GetEntryState(uint32_t entry) const;
    S_POST_EFFECT_ENTRY* GetEntry(uint32_t index) const;
    const S_QPS_MASK* GetParameterMask(uint32_t pass, uint32_t parameter) const;
    const S_QPS_MASK* GetSamplerMask(uint32_t pass, uint32_t sampler) const;
    // The texture bound for a render target, or null.
    S_TEXTURE* GetBinding(uint32_t target) const;
    // Binds `texture` for a render target; false for a target the package lacks.
    bool SetBinding(uint32_t target, S_TEXTURE* texture);
    // The entry index of entry `entry` of pass `pass`, or UINT32_MAX.
    uint32_t GetEntryIndex(uint32_t pass, uint32_t entry) const { return EntryIndex(pass, entry); }
    int32_t GetCurrentEntry() const { return m_currentEntry; }
    uint32_t GetBoundOutputCount() const { return m_boundCount; }
    CPostEffectFunctor* GetCurrentFunctor() const { return m_currentFunctor; }
    bool GetRectsChanged() const { return m_rectsChanged; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CPostEffectPackage(IMemoryAllocator* allocator, CGraphicsDevice* device);
    ~CPostEffectPackage() override = default;

    // Reads and checks the header and body and builds the use lists.
    bool Load(CByteArrayInputStream* stream);
    // Lays the tables over the body; false when they do not fit in it or
    // their indices do not hold.
    bool LayoutTables(uint64_t bodySize, uint32_t maskEntryBytes);
    bool CheckTables() const;
    void WidenMasks();
    uint64_t ComputeUseListSize() const;
    void BuildUseLists();
    uint32_t EntryIndex(uint32_t pass, uint32_t entry) const;
    // Copies `length` bytes into every parameter whose name (or semantic) hash matches.
    bool WriteMatching(uint32_t hash, bool bySemantic, const void* bytes, uint32_t length);
    // The current functor's table texture for a render-target index, or null.
    CTexture* TableTexture(uint32_t target) const;
    void ReleaseOutputs();

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;                 // one reference
    uint8_t* m_body = nullptr;
    uint8_t* m_useBlock = nullptr;
    S_QPS_HEADER m_header{};
    const char* m_strings = nullptr;
    uint32_t m_stringSize = 0;
    S_QPS_PARAMETER* m_parameters = nullptr;
    uint32_t m_parameterCount = 0;
    S_QPS_ANNOTATION* m_annotations = nullptr;
    uint32_t m_annotationCount = 0;
    uint8_t* m_parameterData = nullptr;
    uint32_t m_parameterDataSize = 0;
    S_QPS_RENDER_TARGET* m_targets = nullptr;
    uint32_t m_targetCount = 0;
    S_QPS_SIZE* m_sizes = nullptr;
    uint32_t m_sizeCount = 0;
    S_TEXTURE** m_bindings = nullptr;          // one per render target
    S_QPS_SAMPLER* m_samplers = nullptr;
    S_QPS_SAMPLER_STATE* m_samplerStates = nullptr;
    uint32_t m_samplerCount = 0;
    uint32_t m_entryCount = 0;
    uint32_t m_entryStateCount = 0;
    uint32_t m_renderStateCount = 0;
    S_POST_EFFECT_ENTRY* m_entryObjects = nullptr;
    S_QPS_ENTRY* m_entries = nullptr;
    S_QPS_ENTRY_STATE* m_entryStates = nullptr;
    S_QPS_RENDER_STATE* m_renderStates = nullptr;
    S_QPS_PASS* m_passes = nullptr;
    uint32_t m_passCount = 0;
    S_QPS_MASK* m_parameterMasks = nullptr;
    S_QPS_MASK* m_samplerMasks = nullptr;
    int32_t m_currentEntry = -1;
    CTexture* m_boundTargets[kPostEffectMaxOutputs] = {};  // one reference each
    uint32_t m_boundCount = 0;
    CPostEffectFunctor* m_currentFunctor = nullptr;        // one reference
    bool m_rectsChanged = false;
    bool m_sizeOverride = false;
    int32_t m_overrideWidth = 0;
    int32_t m_overrideHeight = 0;
    bool m_blendOverride = false;
    uint8_t m_overrideBlendEnable = 0;
    uint32_t m_overrideBlendWord = kPostEffectDefaultBlendWord;
    bool m_alphaOverride = false;
    uint8_t m_overrideAlphaEnable = 0;
    uint8_t m_overrideAlphaReference = 0;
    uint32_t m_overrideAlphaFunction = 0;
};

}  // namespace qmgl
