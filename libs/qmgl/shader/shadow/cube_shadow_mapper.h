// The shadow mapper of an omnidirectional light: the six faces of a cube
// texture (or of one cube of a cube array) around the light. The embedded
// cube shadow volume does the geometry (receiver region, caster faces, face
// matrices); this class attaches the cube target, records the drawing of
// one face or of all six at once, and hands receivers their constants.
//
// Faces 0-5 in the volume's order; BeginView(-1) draws all six in one pass
// (the face matrices go to the settings row "mMfW2P", the visible faces to
// "nMfFlg"). The settings set is the base's "sbias" followed by "vLit",
// "mMfW2P" and "nMfFlg" (GetSettingsTable).
//
// Render thread only. Created like the base mapper; only Destroy frees.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/fit/cube_shadow_volume.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {

struct S_SHADER_PARAMETER_TABLE;

// Pending bit of the cube target's clear.
constexpr uint32_t kCubeTargetClearBit = 0x10000000u;
// The pass that draws all six faces at once.
constexpr uint32_t kAllCubeFacesPass = 0xFFFFFFFFu;

// Format class of a cube target's format code: 0, 3, 5 (depth) or
// INT32_MAX for formats a cube target cannot be.
int32_t CubeTargetFormatClass(int32_t formatCode);

class CCubeShadowMapper : public CShadowMapper {
public:
    CCubeShadowMapper();
    CCubeShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);
    // Releases the cube target and its companion.
    ~CCubeShadowMapper() override;

    static const S_SHADER_PARAMETER_TABLE* GetSettingsTable();

    // A cube mapper takes its target only through SetCubeTarget.
    bool SetTarget(S_TEXTURE*, const S_TEXTURE*) override { return false; }
    bool SetTargetSlice(S_TEXTURE*, int32_t) override { return false; }
    bool SetTargetSliceKeepViews(S_TEXTURE*, int32_t) override { return false; }
    // The cube target's sampler word keeps bits 0-9 and gets the depth
    // sampling bits when it is a depth texture or `compare` is set.
    void SetCompareSampling(bool compare) override;
    // The receiver region from the caster list (FitRange), then the list is forgotten.
    void FitBounds() override;
    // The face matrices; the faces with casters become the visible faces.
    void UpdateViews() override;
    ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount) override;
    ShadowObjectTest GetReceiverTest(int32_t kind) override;
    // Face 0-5, or kAllCubeFacesPass for all six (face mask 63). False when
    // the face is out of range, there is no cube target, no render context
    // or no view for it, or the face is neither pending nor visible. A
    // pending face without casters is pushed, cleared and popped (false).
    bool BeginView(CGraphicsDevice* device, uint32_t face) override;
    void EndView(CGraphicsDevice* device) override;
    // Empties the volume; true for point and spot lights.
    bool ResetBounds() override;
    void UpdateTargetFlags() override;
    void ClearTargetMarks() override;
    // Map size rows, the distance transform and its view-space twin, and the
    // light and range rows (row 34), each only when it changed; with the
    // settings' shadow word 8 also the fade rows (WriteLightFadeRows).
    void ApplyReceiverConstants(CShader* shader) override;
    void WriteCubeReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings = nullptr);

    // Attaches a cube or cube-array texture (counted) and a companion (the
    // depth buffer of a colour cube). Every face pending, with the clear bit;
    // none visible; no cube selected. A texture of no cube class is refused.
    bool SetCubeTarget(CTextureObject* texture, CTextureObject* companion);
    bool SetCubeTargetKeepViews(CTextureObject* texture, CTextureObject* companion);
    // The same on cube `slice` of a cube array: a slice at or beyond the
    // texture's cube count is refused (its views do not exist).
    bool SetCubeTargetSlice(CTextureObject* texture, int32_t slice, CTextureObject* companion);
    bool SetCubeTargetSliceKeepViews(CTextureObject* texture, int32_t slice, CTextureObject* companion);

    CCubeShadowVolume& Volume() { return m_volume; }
    CTextureObject* GetCubeTarget() const { return m_cubeTarget; }
    int32_t GetSelectedCube() const { return m_selectedSlice; }
    const Math::Matrix44& GetFaceMatrix(uint32_t face) const { return m_faceMatrices[face % kCubeFaces]; }
    // Light position with the range in w, and {far range, 0, 0, 0}.
    void SetLightVector(const Math::Vector4& light) { m_lightVector = light; }
    const Math::Vector4& GetLightVector() const { return m_lightVector; }
    const Math::Vector4& GetRangeVector() const { return m_rangeVector; }
    const Math::Matrix44& GetDistanceMatrix() const { return m_distanceMatrix; }

private:
    bool AttachCube(CTextureObject* texture, int32_t slice, CTextureObject* companion, bool keepMasks);
    // The render target of a face (or of all faces) of the selected cube.
    CRenderTarget* FaceTarget(uint32_t face) const;
    void WriteFaceSettings(uint32_t visible);
    static uint32_t CasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t ReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);

    Math::Matrix44 m_faceMatrices[kCubeFaces] = {};
    Math::Vector4 m_lightVector{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_rangeVector{};
    CCubeShadowVolume m_volume;
    Math::Matrix44 m_distanceMatrix{};
    float m_distanceParameters[5] = {};
    float m_faceNearest[kCubeFaces] = {};
    CTextureObject* m_cubeTarget = nullptr;     // one reference
    CTextureObject* m_cubeCompanion = nullptr;  // one reference
    int32_t m_cubeFormatClass = INT32_MAX;
    bool m_cubeDepth = false;
    bool m_allFaces = false;            // the open view draws all six faces
    Math::Vector4 m_receiverRows[2] = {};  // what row 34 is bound to
};

}  // namespace qmgl
