// The shadow mapper of a local light that casts all around it: two faces,
// +z and -z of the light's frame, drawn into the upper and lower half of
// one target. The two-face fit behind it finds the casters of each face
// and their projections; this class keeps the face rectangles, the rows
// receivers use to tell the halves apart and which face is drawn when.
//
// Render thread only. Created like the base mapper; only Destroy frees.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmgl/shader/shadow/fit/two_face_shadow_fit.h"

namespace qmgl {

constexpr uint32_t kDualShadowFaces = 2;

// What one face's turn does: push (and clear) the targets, draw, pop.
struct S_DUAL_FACE_STEP {
    bool push;
    bool clear;
    bool draw;
    bool pop;
};

class CDualShadowMapper : public CShadowMapper {
public:
    CDualShadowMapper();
    CDualShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);

    // The base's SetTarget; then face 0 takes the upper half (0, 0, W, H/2),
    // face 1 the lower (0, H/2, W, H/2), and the V limits follow H.
    bool SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion) override;
    // A dual map has no array layers.
    bool SetTargetSlice(S_TEXTURE* texture, int32_t slice) override;
    bool SetTargetSliceKeepViews(S_TEXTURE* texture, int32_t slice) override;
    // The two-face fit for point lights; false for other kinds.
    bool ResetBounds() override;
    void FitBounds() override;
    // The face projections; the visible mask becomes the faces with casters.
    void UpdateViews() override;
    ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount) override;
    ShadowObjectTest GetReceiverTest(int32_t kind) override;

    // Face m's turn: false when m is not 0 or 1, there is no target, or both
    // masks are 0. The whole target is cleared once, before face 0; with the
    // one-push flag the targets are pushed before face 0 and popped after
    // face 1 (or at once when nothing is left to draw). *step is all false
    // when the face cannot run; the answer is step->draw.
    bool TakeFace(uint32_t face, S_DUAL_FACE_STEP* step);
    // Records face m (dual_shadow_mapper_slices.cpp): the targets are pushed
    // before face 0 (cleared there once when any face is dirty) and popped
    // after face 1 with the one-push flag, else around each face; a drawn
    // face gets the caster state, its viewport (the row next to the other
    // face left out), its rectangle as scissor and its matrices and depth
    // range in the render context. No automatic depth bias. False when the
    // face is not drawn; without a device nothing can be drawn.
    bool BeginView(CGraphicsDevice* device, uint32_t face) override;
    // Undoes BeginView's state; pops as described there.
    void EndView(CGraphicsDevice* device) override;
    // The map size rows, the light matrix as it is (no texture-space step)
    // and its view-space twin, and the two receiving constants (light
    // position; 1 / (far - near), -near / (far - near)); each only on a change.
    void ApplyReceiverConstants(CShader* shader) override;
    void WriteDualReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings);
    int32_t GetLastBegunFace() const { return m_lastFace; }
    // The viewport of face m: its rectangle less the row next to the other
    // face, so the halves never bleed into each other when sampled.
    S_SHADOW_RECT GetFaceViewport(uint32_t face) const;
    const S_SHADOW_RECT& GetFaceRect(uint32_t face) const { return m_faceRects[face & 1u]; }
    // V where the upper face ends, (H/2 - 1) / H, and where the lower face begins, (H/2 + 1) / H.
    float GetUpperFaceEnd() const { return m_upperFaceEnd; }
    float GetLowerFaceStart() const { return m_lowerFaceStart; }
    void SetOnePush(bool onePush) { m_onePush = onePush; }
    const S_TWO_FACE_VIEWS& GetFaceViews() const { return m_faceViews; }
    CTwoFaceShadowFit& FaceFit() { return m_fit; }

private:
    void ResetFaces();
    void SetFaceLimits(int32_t height);
    static uint32_t FaceCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t FaceReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);

    CTwoFaceShadowFit m_fit;
    S_TWO_FACE_VIEWS m_faceViews{};
    S_SHADOW_RECT m_faceRects[kDualShadowFaces] = {};
    float m_upperFaceEnd = 0.0f;
    float m_lowerFaceStart = 0.0f;
    bool m_onePush = true;
    bool m_collecting = false;
    int32_t m_lastFace = -1;
    // The render context's camera rows a face replaces, restored by EndView.
    Math::Vector4 m_savedViewRows[4] = {};
    Math::Vector4 m_savedDepthRange{};
    Math::Vector4 m_receivingRows[2] = {};  // what row 34 is bound to
    void ApplyFaceMatrices(CRenderContext* context, const Math::Matrix44& viewProjection,
                           const Math::Matrix44& projection, float nearZ, float farZ);
};

}  // namespace qmgl
