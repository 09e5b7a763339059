// The base of every shadow mapper: its targets, the light-and-camera
// description (shadow view), the per-kind fits of the plain mapper, the
// output matrix and depth parameters, and what a receiving shader reaches
// (the shadow textures it samples and the receiver constants).
//
// Virtual layout, shared by the whole mapper family, in slot order after
// the resource's (destructor, IsThreadSafe, ReleaseReference, Destroy):
// SetTarget, SetTargetKeepViews, SetTargetSlice, SetTargetSliceKeepViews,
// SetCompareSampling, FitBounds, UpdateViews, GetCasterTest,
// GetReceiverTest, BeginView, EndView, ResetBounds, UpdateTargetFlags,
// ClearTargetMarks, ApplyReceiverConstants.
//
// Per frame (render thread): ResetBounds; store the caster list and
// FitBounds; GetCasterTest and the test on every candidate; UpdateViews;
// GetReceiverTest and its test on the receivers; BeginView, draw, EndView.
//
// The same slots are also reachable under their slice-protocol names
// (BeginSlice, EndSlice, UpdateLightView, UpdateProjection, ...): plain
// forwarders, so a derived mapper overrides the slot names above only.
#pragma once
#include <cfloat>
#include <climits>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/shader/shadow/fit/shadow_fits.h"
#include "qmgl/shader/shadow/fit/shadow_projection.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

class CGraphicsDevice;
class CRenderContext;
class CShader;
class CRenderTarget;
class CShaderParameterSet;
class CTextureObject;
class IMemoryAllocator;
struct S_CASCADE_SELECTION;
struct S_TEXTURE;

// Views (and shadow textures) a mapper keeps.
constexpr uint32_t kShadowMapperViews = 4;

// The caller's frame memory the caster tests reserve from: the current word
// and the running word count; `capacity` bounds the count.
struct S_FRAME_WORD_BUFFER {
    uint32_t* current;
    uint32_t count;
    uint32_t capacity;
};

// What a receiving draw asks of the mapper's constants.
struct S_SHADOW_RECEIVER_SETTINGS {
    uint8_t present = 0;     // bit 0: the settings hold (else only the matrices are written)
    uint32_t flags = 0;      // bit 10: the render context's alternate parameter path
    int32_t filterMode = 0;  // below 4: no filter rows
    int32_t shadowType = 0;  // index of the shadow-type table: the cascades the shader samples
    int32_t option = 0;      // 2: the filter texture goes to pixel slot 15
};
// A receiving shader's settings, from its selected render-state entry: its
// flags, its shadow word as the filter mode, its shadow mode as the shadow
// type and its shadow kind as the option. Not present when the shader has
// no render-state entry.
S_SHADOW_RECEIVER_SETTINGS ReceiverSettingsOf(const CShader& shader);

// Colour targets a mapper renders beside its slice target, at most.
constexpr uint32_t kShadowMapperColorTargets = 7;
// Bit 3 of a target's second state word: the target is sampled as depth.
constexpr uint16_t kShadowTargetStateBit = 0x8u;

class CShadowMapper;
// A caster or receiver test: (mapper, oriented box of one object in world
// space) -> true when the object takes part.
using ShadowObjectTest = uint32_t (*)(CShadowMapper* mapper, const Math::Matrix44& box);

class CShadowMapper : public CResource {
public:
    // A mapper without a block of its own (the owner disposes of it).
    CShadowMapper();
    // A mapper in a block from `allocator` with its settings set placed
    // behind it: count 1, "sbias" (0.5, 0, 1, 0.8); Destroy frees the block.
    CShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);
    ~CShadowMapper() override;

    void Destroy() override;
    // Takes the texture as slice 0's target: its format class, the sampler
    // word of a shadow target, all slices dirty, none visible, its size as
    // the receivers' map size. A null texture only drops the target. A
    // texture of no target class or smaller than 3 x 3 texels is refused
    // (false, nothing changed).
    virtual bool SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion);
    // SetTarget, keeping the dirty and visible masks it had.
    virtual bool SetTargetKeepViews(S_TEXTURE* texture, const S_TEXTURE* companion);
    virtual bool SetTargetSlice(S_TEXTURE* texture, int32_t slice);
    virtual bool SetTargetSliceKeepViews(S_TEXTURE* texture, int32_t slice);
    // Forces depth sampling on every target (or lets each target's own
    // class decide again).
    virtual void SetCompareSampling(bool compare);
    // The fit of the light kind over the stored caster list, which it clears.
    virtual void FitBounds();
    // The view update of the light kind; copies its valid flag, which (for
    // kinds 1-3) also becomes the visible mask: a slice with casters is drawn.
    virtual void UpdateViews();
    // The caster test of `kind` 1-3, null without objects or when that
    // kind's fit collected no casters this frame: parallel, a box that
    // reaches the fitted window; point, a box with a corner within the
    // range; spot, a box whose sphere meets the cone. A refused box changes
    // nothing.
    virtual ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount);
    // The receiver test of `kind` 1-3 (the caster test's, growing nothing),
    // else null.
    virtual ShadowObjectTest GetReceiverTest(int32_t kind);
    virtual bool BeginView(CGraphicsDevice* device, uint32_t pass);
    virtual void EndView(CGraphicsDevice* device);
    virtual bool ResetBounds();
    virtual void UpdateTargetFlags();
    virtual void ClearTargetMarks();
    // Writes the mapper's receiver constants into the shader's render
    // context; called by the shader's Begin when its render state samples
    // shadows and the current light view holds this mapper.
    virtual void ApplyReceiverConstants(CShader* shader);

    // The slot names of the slice protocol: each forwards to its slot above.
    bool SetTargetPreserveSlices(S_TEXTURE* texture, const S_TEXTURE* companion)
    {
        return SetTargetKeepViews(texture, companion);
    }
    bool SetTargetLayer(S_TEXTURE* texture, int32_t layer) { return SetTargetSlice(texture, layer); }
    bool SetTargetLayerKeepSlices(S_TEXTURE* texture, int32_t layer) { return SetTargetSliceKeepViews(texture, layer); }
    void SetDepthSampling(bool depth) { SetCompareSampling(depth); }
    void UpdateLightView() { FitBounds(); }
    void UpdateProjection() { UpdateViews(); }
    bool BeginSlice(CGraphicsDevice* device, uint32_t slice) { return BeginView(device, slice); }
    void EndSlice(CGraphicsDevice* device) { EndView(device); }
    void SetTargetStateBit() { UpdateTargetFlags(); }
    void ClearTargetStateBit() { ClearTargetMarks(); }
    void ApplyReceiverParameters(CShader* shader) { ApplyReceiverConstants(shader); }

    // The receiver constants of a plain mapper into `context`'s rows, each
    // written (and marked) only when its value differs: the map size rows,
    // the shadow texture matrix and its view-space twin, and by the
    // settings' filter mode the filter, depth and sample rows. Null settings
    // (or without the present bit) write the size rows and matrices only.
    void WriteReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings);
    // The receiver rows of shadow word 8 (the settings' filter mode) for a
    // light without a texture matrix: the two fade planes (the sampling
    // axes) as they stand and (0, 0, light size / lightRange, 0) as the three
    // filter rows, the sample count row and, for option 2, the filter
    // texture on pixel slot 15. Other settings write nothing.
    void WriteLightFadeRows(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings, float lightRange);
    // The two light depth rows of filter mode 9 for a shadow texture matrix:
    // the third and fourth columns of its inverse times a look-to matrix
    // from above the view's eye along the light.
    void ComputeLightDepthRows(Math::Vector4 out[2], const Math::Matrix44& shadowTextureMatrix) const;
    // Rebuild the depth rows at the next mode-9 receiver.
    void MarkLightDepthRowsStale() { m_lightDepthRowsStale = 1; }
    const Math::Vector4* GetFilterRows() const { return m_filterRows; }
    const Math::Vector4* GetLightDepthRows() const { return m_lightDepthRows; }
    void SetFilterWidth(float width) { m_filterWidth = width; }
    void SetFilterSampleCount(int32_t count) { m_filterSampleCount = count; }
    void SetRange(float range) { m_range = range; }
    void SetFilterTexture(const S_TEXTURE* texture) { m_filterTexture = texture; }

    // Up to seven colour targets drawn beside each slice's target, on array
    // layer `layer` (-1: the textures' own views). Each new target gains a
    // reference and the one it replaces loses one. A larger count fails and
    // changes nothing; entries beyond the count are released and cleared.
    bool SetColorTargets(CTextureObject* const* targets, uint32_t count, int32_t layer);
    uint32_t GetColorTargetCount() const { return m_colorTargetCount; }
    CTextureObject* GetColorTarget(uint32_t i) const
    {
        return i < kShadowMapperColorTargets ? m_colorTargets[i] : nullptr;
    }
    int32_t GetColorTargetLayer() const { return m_colorTargetLayer; }

    // SetTarget on device textures that the slices are drawn into: both gain
    // a reference (the old ones lose theirs) when the target is taken. A
    // mapper whose target is a bare record can be fitted but not drawn.
    bool SetTargetTexture(CTextureObject* texture, CTextureObject* companion);
    CTextureObject* GetTargetTexture(uint32_t slice) const
    {
        return slice < kShadowMapperViews ? m_targetObjects[slice] : nullptr;
    }
    // The receivers' jitter volume, made once: 32 x 32 x 32 texels of four
    // 8-bit channels, each two sample points on a ring of its depth's radius,
    // drawn from the engine's random generator (seed it for a fixed volume).
    // False (nothing kept) when the texture cannot be made or filled.
    bool CreateJitterTexture(CGraphicsDevice* device);
    void ReleaseJitterTexture();
    // The filter texture of mode 8, made once when none is set: the first
    // square texture of 1, 2, 4, ... 256 texels the device makes.
    bool CreateDummyTexture(CGraphicsDevice* device);
    // Binds the filter texture (when set) to pixel slot 15.
    void BindFilterTexture(CGraphicsDevice* device);
    const S_TEXTURE* GetFilterTexture() const { return m_filterTexture; }

    // Clear mask of a dirty slice's push (bits 0-3 colour) and extra pop flags.
    void SetClearFlags(uint32_t flags) { m_clearFlags = flags; }
    void SetPopFlags(uint32_t flags) { m_popFlags = flags; }

    // One target per slice, all of one target class and at least 3 x 3
    // texels, count 1 to the slice count; otherwise false and nothing
    // changes. Each slice then takes its target as SetTarget does.
    bool SetSliceTargets(S_TEXTURE* const* targets, const S_TEXTURE* const* companions, uint32_t count);
    // SetSliceTargets on device textures (companions may be null): each
    // taken target and companion gains a reference, so every slice can be
    // drawn into its own texture.
    bool SetSliceTargetTextures(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count);
    // The slice's part of BeginView: false when the slice is out of range or
    // has no target; else *clear = its dirty bit, *draw = its visible bit,
    // and the dirty bit becomes the visible bit (a slice without casters is
    // cleared once, then skipped until casters return).
    bool TakeSlice(uint32_t slice, bool* clear, bool* draw);
    // Slope bias and minimum constant bias go to settings row 0 (x = slope
    // x 0.5, y = minimum constant) when the next target is set.
    void SetBiasParameters(float slopeBias, float minimumConstantBias);
    // A world-space constant bias (<= 0: automatic bias off).
    void SetWorldBias(float worldBias) { m_worldBias = worldBias; }
    // The depth scale of the light depth rows the automatic bias divides by.
    void SetLightDepthScale(float scale) { m_lightDepthRows[0].z = scale; }
    // The automatic constant bias into settings row 0's y (when it is on and
    // the depth scale allows it); true when it ran.
    bool ApplyAutomaticBias();
    // The same with another depth scale (a cascade's own).
    bool ApplyAutomaticBias(float depthScale);
    // The light size and the two sampling axes across the light axis.
    void SetLightSize(float size);
    float GetLightSize() const { return m_lightSize; }
    float GetLightSizeParameter() const { return m_lightSize * kLightSizeParameterScale; }
    const Math::Vector4& GetSamplingAxis(uint32_t i) const { return m_samplingAxes[i & 1u]; }
    const Math::Vector4& GetLightAxis() const { return m_lightAxis; }
    int32_t GetTargetFormatClass() const { return m_formatClass; }
    bool HasDepthTarget() const { return m_depthTarget; }
    uint32_t GetDirtyMask() const { return m_pendingMask; }
    uint32_t GetVisibleMask() const { return m_visibleMask; }
    void SetVisibleMask(uint32_t mask) { m_visibleMask = mask; }
    uint32_t GetSliceCount() const { return static_cast<uint32_t>(m_viewCount); }
    const S_TEXTURE* GetSliceTarget(uint32_t slice) const
    {
        return slice < kShadowMapperViews ? m_targets[slice] : nullptr;
    }

    // The light size times this is the receivers' light-size value.
    static constexpr float kLightSizeParameterScale = 0.003f;

    // The target of view j (null beyond the views or when unset).
    const S_TEXTURE* GetShadowTexture(uint32_t view) const
    {
        return view < kShadowMapperViews ? m_shadowTextures[view] : nullptr;
    }
    const S_TEXTURE* GetJitterTexture() const { return m_jitterTexture; }
    void SetShadowTexture(uint32_t view, const S_TEXTURE* texture)
    {
        if (view < kShadowMapperViews)
            m_shadowTextures[view] = texture;
    }
    void SetJitterTexture(const S_TEXTURE* texture) { m_jitterTexture = texture; }

    S_SHADOW_VIEW& ShadowView() { return m_shadowView; }
    // The caster list FitBounds reads (count in the shadow view).
    void SetCasterList(const Math::Matrix44* casters) { m_casterList = casters; }
    const Math::Matrix44* GetCasterList() const { return m_casterList; }
    const Math::Matrix44& GetOutputMatrix() const { return m_outputMatrix; }
    const Math::Matrix44& GetLightView() const { return m_lightView; }
    const CShadowDepthParams& GetDepthParams() const { return m_depthParams; }
    uint32_t GetValidMask() const { return m_validMask; }
    bool ViewsReady() const { return m_viewsReady != 0; }
    float GetNearestDepth(uint32_t i) const { return i < 2 ? m_nearestDepth[i] : FLT_MAX; }
    CShaderParameterSet* GetSettings() const { return m_settings; }
    int32_t GetTargetWidth() const { return m_targetWidth; }
    int32_t GetTargetHeight() const { return m_targetHeight; }
    // The size of the target in texels, for mappers whose target is not a
    // device texture.
    void SetTargetSize(int32_t width, int32_t height)
    {
        m_targetWidth = width;
        m_targetHeight = height;
    }
    // How many times a view of this mapper has begun.
    uint32_t GetBeginViewCount() const { return m_beginCount; }

    // What a draw context keeps on the mapper while it draws from the
    // mapper's point of view: the camera record it copies, the number of
    // open camera draws, and the cell that names the mapper drawing now
    // (for every mapper the engine-wide active-mapper slot that the
    // shadow-map shaders read).
    S_CAMERA m_viewCamera{};
    int32_t m_drawBeginCount = 0;
    CShadowMapper** m_viewHolder = nullptr;

    CParallelShadowFit& ParallelFit() { return m_parallelFit; }
    CPointShadowFit& PointFit() { return m_pointFit; }
    CSpotShadowFit& SpotFit() { return m_spotFit; }

protected:
    IMemoryAllocator* m_allocator = nullptr;
    CShaderParameterSet* m_settings = nullptr;
    // Target of one slice without the masks (shared by SetTarget and SetSliceTargets).
    void TakeSliceTarget(uint32_t slice, S_TEXTURE* texture, const S_TEXTURE* companion);
    static bool TargetUsable(const S_TEXTURE* texture);
    // Row `index` of the settings set as four floats (zeros when unreadable).
    Math::Vector4 SettingsRow(int32_t index) const;
    // The settings row of the bias values ("sbias"), or -1.
    int32_t BiasRow() const;

    int32_t m_viewCount = 1;
    uint32_t m_pendingMask = 1;
    uint32_t m_visibleMask = 0;
    int32_t m_selectedSlice = -1;
    S_TEXTURE* m_targets[kShadowMapperViews] = {};
    int32_t m_formatClass = INT32_MAX;
    bool m_depthTarget = false;
    int32_t m_arrayLayer = -1;
    float m_slopeBias = 0.0f;
    float m_minimumConstantBias = 0.0f;
    float m_worldBias = -1.0f;
    bool m_biasChanged = false;
    float m_lightSize = 1.0f;
    Math::Vector4 m_samplingAxes[2] = {};
    Math::Vector4 m_lightAxis{};
    Math::Vector4 m_lightDepthRows[2] = {{0, 0, -1, 0}, {0, 0, 0, 1}};
    const S_TEXTURE* m_companions[kShadowMapperViews] = {};
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
    bool m_compareSampling = false;
    Math::Matrix44 m_outputMatrix{};
    CShadowDepthParams m_depthParams{};
    uint8_t m_viewsReady = 0;
    const Math::Matrix44* m_casterList = nullptr;
    uint32_t m_validMask = 0;
    S_SHADOW_VIEW m_shadowView;
    float m_nearestDepth[2] = {FLT_MAX, FLT_MAX};
    Math::Matrix44 m_lightView{};
    CParallelShadowFit m_parallelFit;
    CPointShadowFit m_pointFit;
    CSpotShadowFit m_spotFit;
    uint32_t m_beginCount = 0;
    const S_TEXTURE* m_shadowTextures[kShadowMapperViews] = {};
    const S_TEXTURE* m_jitterTexture = nullptr;
    // Receiver state: the three filter rows bound to the filter-row
    // parameter, the filter values and texture.
    Math::Vector4 m_filterRows[3] = {};
    // The matrices the receivers of one frame share, rebuilt only when the
    // light matrix or the view changes.
    struct S_RECEIVER_MATRICES {
        Math::Matrix44 light;
        Math::Matrix44 view;
        Math::Matrix44 texture;           // clip space to texture space
        Math::Matrix44 viewToShadow;      // inverse view, then texture
        Math::Matrix44 inverseTransposed; // of texture
        bool valid;
    } m_receiverMatrices{};
    float m_filterWidth = 1.0f;
    float m_range = 1000.0f;
    int32_t m_filterSampleCount = 12;
    uint8_t m_lightDepthRowsStale = 0;
    const S_TEXTURE* m_filterTexture = nullptr;
    CTextureObject* m_colorTargets[kShadowMapperColorTargets] = {};
    uint32_t m_colorTargetCount = 0;
    int32_t m_colorTargetLayer = -1;
    // Device textures behind the slice targets and companions (counted).
    CTextureObject* m_targetObjects[kShadowMapperViews] = {};
    CTextureObject* m_companionObjects[kShadowMapperViews] = {};
    CTextureObject* m_jitterObject = nullptr;
    CTextureObject* m_filterObject = nullptr;
    uint32_t m_clearFlags = 63;
    uint32_t m_popFlags = 0;
    // Device state a drawn slice changes, saved by BeginView for EndView.
    struct S_SAVED_SLICE_STATE {
        float slopeBias;
        float constantBias;
        uint32_t alphaFunction;
        uint32_t alphaReference;
        bool biasEnable;
        uint8_t colorWrites;  // bit i: target i wrote red, green and blue
        uint8_t alphaWrites;  // bit i: target i wrote alpha
        bool open;            // a slice is begun and not yet ended
        uint32_t entries;     // colour entries of the last pushed set
        Math::Matrix44 viewProjection;
    } m_saved{};
    // What the receivers of a mapper with up to four cascades (or splits)
    // read, and the storage their array rows stay bound to.
    struct S_CASCADED_RECEIVER {
        uint32_t count;
        uint32_t visible;
        const Math::Matrix44* views;            // per cascade view-projection
        bool separate;                          // one texture per cascade
        bool selectionNeedsSettings;            // no selection rows without settings
        const S_CASCADE_SELECTION* selection;   // rows 31 and 32
        const Math::Vector4* uv;                // the tile transforms
        const CShadowDepthParams* depths;       // null: built from each texture matrix
        Math::Vector4* sentSizes;               // 4 rows each
        Math::Vector4* sentOffsets;
        Math::Vector4* sentUv;
        Math::Vector4* sentFilterRows;          // 12 rows
        Math::Vector4* sentDepthRows;           // 8 rows
    };
    // The receiver rows of such a mapper (shadow_receiver_parameters.cpp),
    // each written only when it changed: the map sizes (per texture or of
    // the atlas), each cascade's texture matrix (the fixed matrix for one
    // without casters other than cascade 0) and its view-space twin, the
    // selection rows (the second for shaders sampling more than two), the
    // tile transforms, and by the filter mode the depth or filter rows.
    void WriteCascadedReceiverRows(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings,
                                   const S_CASCADED_RECEIVER& in);
    // Records the drawing of one slice (shadow_mapper_slices.cpp).
    bool RecordSliceBegin(CGraphicsDevice* device, uint32_t slice);
    void RecordSliceEnd(CGraphicsDevice* device);
    void ReleaseTextureObjects();
    // After slice targets were taken from `targets`' records: the device
    // textures behind slices 0 .. count - 1 (and their companions) are held.
    void AdoptSliceObjects(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count);
    // The records of device textures, for the record-based setters; false
    // for a null target or more than the mapper's views.
    static bool SliceRecords(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count,
                             S_TEXTURE** records, const S_TEXTURE** companionRecords);
    // Steps of a slice that the whole mapper family shares:
    // the render target of a slice (its own texture's, else slice 0's, on the
    // array layer when one is set) and its companion's; null when the slice
    // has no device texture or the texture has no view of the layer.
    CRenderTarget* SliceRenderTarget(uint32_t slice, CRenderTarget** companion) const;
    // Unbinds pixel inputs 0-15 and pushes the slice's set (companion first
    // for a depth target, then the colour targets), clearing with the clear
    // flags when `clear`. False when the push fails. *popMask pops it again.
    bool PushSliceTargets(CGraphicsDevice* device, CRenderTarget* target, CRenderTarget* companion, bool clear,
                          uint32_t* popMask);
    // Saves the device state the casters change and sets theirs: for a depth
    // target depth bias from the settings row and the alpha test; the write
    // masks of the pushed entries.
    void SetCasterState(CGraphicsDevice* device);
    // Scissor test on, with the rectangle (x, y, w, h).
    void EnableSliceScissor(CGraphicsDevice* device, const S_SHADOW_RECT& rect);
    // Restores what SetCasterState saved and switches the scissor off.
    void RestoreCasterState(CGraphicsDevice* device);
    // The pop mask of the end of a slice: the colour entries (a depth
    // target's companion takes no bit), bit 30 for a depth target, the pop flags.
    uint32_t EndPopMask() const;
    // One slice's drawing once the mapper has decided on its push.
    struct S_SLICE_PASS {
        CRenderTarget* target;
        CRenderTarget* companion;
        bool push;     // push the slice's set (else the previous slice's stays)
        bool clear;    // clear it with the push
        bool visible;  // casters reach the slice
        bool pop;      // pop the set again when the slice is not visible
        const S_SHADOW_RECT* viewport;  // null: the device's stays; else with its depth range
        S_SHADOW_RECT scissor;
        const Math::Matrix44* viewProjection;
    };
    // Pushes (when asked); a slice without casters is popped (when asked)
    // and answers false. Otherwise the caster state, the viewport, the
    // scissor and the slice's view-projection (the context's is saved) are
    // set and the slice is open. `context` is released in every case.
    bool OpenSlice(CGraphicsDevice* device, CRenderContext* context, const S_SLICE_PASS& pass);
    // Undoes OpenSlice: the saved view-projection, the caster state and the
    // scissor come back, and the set is popped when `pop`. False (nothing
    // done) when no slice is open.
    bool CloseSlice(CGraphicsDevice* device, bool pop);
    // The scissor of a tile of one texture per slice: one texel more
    // towards each neighbouring slice, whose own texture meets it there.
    static S_SHADOW_RECT OwnTextureScissor(const S_SHADOW_RECT& tile, bool first, bool last);

private:
    static uint32_t ParallelCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t PointCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t SpotCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t ParallelReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t PointReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t SpotReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
};

}  // namespace qmgl
