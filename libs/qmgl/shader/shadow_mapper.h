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
#pragma once
#include <cfloat>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/shader/shadow_fits.h"
#include "qmgl/shader/shadow_projection.h"
#include "qmgl/shader/shadow_view.h"

namespace qmgl {

class CGraphicsDevice;
class CShader;
class CShaderParameterSet;
class IMemoryAllocator;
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
    // Records the target and its size; resets the masks.
    virtual bool SetTarget(const S_TEXTURE* texture, const S_TEXTURE* companion);
    virtual bool SetTargetKeepViews(const S_TEXTURE* texture, const S_TEXTURE* companion);
    virtual bool SetTargetSlice(const S_TEXTURE* texture, int32_t slice);
    virtual bool SetTargetSliceKeepViews(const S_TEXTURE* texture, int32_t slice);
    virtual void SetCompareSampling(bool compare);
    // The fit of the light kind over the stored caster list, which it clears.
    virtual void FitBounds();
    // The view update of the light kind; copies its valid flag.
    virtual void UpdateViews();
    virtual ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount);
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
    // Calls of the drawing slots the stand-in records.
    uint32_t GetBeginViewCount() const { return m_beginCount; }

    // What a draw context keeps on the mapper while it draws from the
    // mapper's point of view: the camera record it copies, the number of
    // open camera draws, and the cell that names the mapper drawing now.
    S_CAMERA m_viewCamera{};
    int32_t m_drawBeginCount = 0;
    CShadowMapper** m_viewHolder = nullptr;

    CParallelShadowFit& ParallelFit() { return m_parallelFit; }
    CPointShadowFit& PointFit() { return m_pointFit; }
    CSpotShadowFit& SpotFit() { return m_spotFit; }

protected:
    IMemoryAllocator* m_allocator = nullptr;
    CShaderParameterSet* m_settings = nullptr;
    int32_t m_viewCount = 1;
    uint32_t m_pendingMask = 1;
    uint32_t m_visibleMask = 0;
    int32_t m_selectedSlice = -1;
    const S_TEXTURE* m_targets[kShadowMapperViews] = {};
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

private:
    static uint32_t ParallelCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t PointCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t SpotCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t AnyReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
};

}  // namespace qmgl
