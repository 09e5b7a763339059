// The layout renderer's view of the layout shader: ILayoutDrawShader over
// one CLayoutShader. It turns the renderer's mode numbers into the shader's
// presets, the renderer's pass bracket into the shader sequence (Begin and
// BeginPasses, EndPasses and End), the draw's texture binding into the
// shader's sampler slots, and a filter's values into the shader setters of
// its mode. The values no constant of the shader carries (the global alpha,
// the instance rows, the view-projection, the vertex-format gains) are kept
// here for the shader's render context and for tests.
//
// Thread rules: the render thread, like the shader.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/scl/shader/layout_draw_shader.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CLayoutShader;

class CLayoutShaderDrawer final : public ILayoutDrawShader {
public:
    // Instance rows the shader's constant array holds behind its first four.
    static constexpr uint32_t kInstanceRowCapacity = 0x6000 / 16;
    static constexpr uint32_t kRowCount = kLayoutInstanceFirstRow + kInstanceRowCapacity;

    // Holds a reference on `shader`; reference count 0; null on failure.
    static CLayoutShaderDrawer* Create(IMemoryAllocator* allocator, CLayoutShader* shader);

    void BindCamera(const S_CAMERA* camera) override;
    void SetTargetSize(int32_t width, int32_t height) override;
    void ResetColorScale() override;
    void SelectMode(int32_t mode, bool first, bool second) override;
    bool Begin() override;
    bool BeginPass(uint32_t pass) override;
    void EndPass() override;
    void End() override;
    void SetGlobalAlpha(float alpha) override { m_globalAlpha = alpha; }
    void SetInstancing(uint32_t count) override { m_instances = count; }
    // Rows past the capacity are dropped.
    void WriteConstantRows(uint32_t firstRow, const Math::Vector4* rows, uint32_t count) override;
    void SetMaterial(float saturation, float gamma, const float gains[3]) override;
    void SetViewProjection(const Math::Matrix44& viewProjection) override;
    void SetOverlay(const void* target, const int32_t clip[4], bool subArea) override;
    // Table entries are texture objects; an index outside the table binds nothing.
    void SetTextures(const S_LAYOUT_TEXTURE_BINDING& binding, const void* const* table, uint32_t tableCount) override;
    void ApplyParameters() override;
    void SetFilter(int32_t mode, const void* source, const int32_t rect[4], const float* values,
                   uint32_t count) override;
    void SetBlur(const int32_t rect[4], float sigma, bool regionFlag, float texelScale) override;
    void BindBlurTexture(bool work) override;
    void NotifyAccessory(int32_t kind, const void* data, void* object) override;
    void Destroy() override;

    CLayoutShader* GetShader() const { return m_shader; }
    float GetGlobalAlpha() const { return m_globalAlpha; }
    uint32_t GetInstancing() const { return m_instances; }
    const Math::Vector4* GetRows() const { return m_rows; }
    const Math::Matrix44& GetViewProjection() const { return m_viewProjection; }
    const float* GetFormatGains() const { return m_gains; }

private:
    CLayoutShaderDrawer(IMemoryAllocator* allocator, CLayoutShader* shader);
    ~CLayoutShaderDrawer() override;

    IMemoryAllocator* m_allocator;
    CLayoutShader* m_shader;  // counted
    uint8_t m_began = 0;
    float m_globalAlpha = 1.0f;
    uint32_t m_instances = 0;
    uint32_t m_textureSlots = 0;  // the sampler slots the last SetTextures filled
    float m_gains[3] = {};
    Math::Matrix44 m_viewProjection{};
    Math::Vector4 m_rows[kRowCount] = {};
};

}  // namespace qmgl::scl
