// Stage shader objects: one class per pipeline stage over CShaderProgram.
// Each owns its stage interface, the shader's reflection and one dynamic
// constant buffer per constant buffer the shader declares, and answers the
// look-ups of a named constant (as a packed constant handle) and of a named
// sampler (as a bind point). The device's creation operations build them
// (CGraphicsDevice::CreateVertexShader ...); they never change afterwards.
//
// Counted without the engine lock (CResource): the objects are shared by the
// thread that draws with them. The last release hands the object back to
// the device.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace host::gpu {
class Buffer;
class Shader;
class ShaderReflection;
}  // namespace host::gpu

namespace qmgl {

class CGraphicsDevice;
class CInputSignature;
class IMemoryAllocator;

// Shader stages as the binding shadows number them.
enum ShaderStageIndex : uint32_t {
    kStageVertex = 0,
    kStageHull = 1,
    kStageDomain = 2,
    kStageGeometry = 3,
    kStagePixel = 4,
    kStageCompute = 5,
};
constexpr uint32_t kShaderStages = 6;
// Constant-buffer slots per stage.
constexpr uint32_t kConstantBufferSlots = 14;
// Clip planes the shaders' "qsgClipPlane" array may hold.
constexpr uint32_t kMaxClipPlanes = 8;

// Constant handle: slot in bits 28-31, element count in bits 16-27, byte
// offset in bits 0-15; 0 means "no such constant". Fields are cut to their
// widths (a count past 4095 is held as 4095) so that none spills into another.
constexpr uint32_t PackConstantHandle(uint32_t slot, uint32_t offset, uint32_t count)
{
    const uint32_t elements = count > 0xFFF ? 0xFFF : count;
    return (offset & 0xFFFF) | ((elements | (slot & 15) << 12) << 16);
}
constexpr uint32_t ConstantHandleSlot(uint32_t handle) { return handle >> 28; }
constexpr uint32_t ConstantHandleCount(uint32_t handle) { return handle >> 16 & 0xFFF; }
constexpr uint32_t ConstantHandleOffset(uint32_t handle) { return handle & 0xFFFF; }

struct S_CONSTANT_BUFFER_RECORD {
    host::gpu::Buffer* buffer;  // dynamic, CPU-writable, `size` bytes
    uint32_t size;              // declared size rounded up to 16
    uint32_t slot;              // the register, 0-13
    uint32_t reflectionIndex;   // the buffer's index in the reflection
};

class CShaderProgram : public CResource {
public:
    // The handle of a constant by name: the first constant buffer (in
    // reflection order) that declares it wins. 0 when absent.
    // The stage classes hide the constants the engine sets itself.
    virtual uint32_t FindConstant(const char* name) const;
    // 0 when `name` is one of the `count` names of `list`, else FindConstant
    // of the base (no exclusions).
    uint32_t FindConstantExcept(const char* name, const char* const* list, uint32_t count) const;
    // True and the bind point when the shader binds a sampler of that name.
    bool FindSampler(const char* name, uint32_t* bindPoint) const;

    host::gpu::Shader* GetShader() const { return m_shader; }
    uint32_t GetStage() const { return m_stage; }
    uint32_t GetBytecodeSize() const { return m_bytecodeSize; }
    uint32_t GetConstantBufferCount() const { return m_constantBufferCount; }
    const S_CONSTANT_BUFFER_RECORD* GetConstantBuffers() const { return m_constantBuffers; }
    const host::gpu::ShaderReflection* GetReflection() const { return m_reflection; }

    // The process-wide device.
    static CGraphicsDevice* GetDevice();

    // Hands the object to the device, which counts its bytecode out and frees it.
    void Destroy() override;

protected:
    friend class CGraphicsDevice;
    explicit CShaderProgram(uint32_t stage) : m_stage(stage) {}
    ~CShaderProgram() override;

    host::gpu::ShaderReflection* m_reflection = nullptr;
    uint32_t m_bytecodeSize = 0;
    uint32_t m_constantBufferCount = 0;
    S_CONSTANT_BUFFER_RECORD* m_constantBuffers = nullptr;
    host::gpu::Shader* m_shader = nullptr;
    uint32_t m_stage;
    IMemoryAllocator* m_allocator = nullptr;  // where the block goes back to
};

class CVertexProgram final : public CShaderProgram {
public:
    CVertexProgram() : CShaderProgram(kStageVertex) {}
    uint32_t FindConstant(const char* name) const override;

    const uint8_t* GetBytecode() const { return m_bytecode; }
    uint64_t GetBytecodeLength() const { return m_bytecodeLength; }
    CInputSignature* GetInputSignature() const { return m_signature; }
    uint32_t GetClipPlaneHandle() const { return m_clipPlaneHandle; }
    uint32_t GetClipPlaneCount() const { return m_clipPlaneCount; }

private:
    friend class CGraphicsDevice;
    ~CVertexProgram() override;

    const uint8_t* m_bytecode = nullptr;  // own copy, behind the records
    uint64_t m_bytecodeLength = 0;
    CInputSignature* m_signature = nullptr;  // one reference
    uint32_t m_clipPlaneHandle = 0;
    uint32_t m_clipPlaneCount = 0;
};

class CHullProgram final : public CShaderProgram {
public:
    CHullProgram() : CShaderProgram(kStageHull) {}
    uint32_t GetControlPointCount() const { return m_controlPoints; }

private:
    friend class CGraphicsDevice;
    uint32_t m_controlPoints = 0;
};

class CDomainProgram final : public CShaderProgram {
public:
    CDomainProgram() : CShaderProgram(kStageDomain) {}
    uint32_t FindConstant(const char* name) const override;
    uint32_t GetClipPlaneHandle() const { return m_clipPlaneHandle; }
    uint32_t GetClipPlaneCount() const { return m_clipPlaneCount; }

private:
    friend class CGraphicsDevice;
    uint32_t m_clipPlaneHandle = 0;
    uint32_t m_clipPlaneCount = 0;
};

class CGeometryProgram final : public CShaderProgram {
public:
    CGeometryProgram() : CShaderProgram(kStageGeometry) {}
    uint32_t FindConstant(const char* name) const override;
    uint32_t GetPointSizeHandle() const { return m_pointSizeHandle; }
    uint32_t GetPointScaleHandle() const { return m_pointScaleHandle; }
    uint32_t GetPointSpriteHandle() const { return m_pointSpriteHandle; }
    uint32_t GetClipPlaneHandle() const { return m_clipPlaneHandle; }
    uint32_t GetClipPlaneCount() const { return m_clipPlaneCount; }

private:
    friend class CGraphicsDevice;
    uint32_t m_pointSizeHandle = 0;
    uint32_t m_pointScaleHandle = 0;
    uint32_t m_pointSpriteHandle = 0;
    uint32_t m_clipPlaneHandle = 0;
    uint32_t m_clipPlaneCount = 0;
};

class CPixelProgram final : public CShaderProgram {
public:
    CPixelProgram() : CShaderProgram(kStagePixel) {}
    uint32_t FindConstant(const char* name) const override;
    uint32_t GetAlphaTestHandle() const { return m_alphaTestHandle; }

private:
    friend class CGraphicsDevice;
    uint32_t m_alphaTestHandle = 0;
};

class CComputeProgram final : public CShaderProgram {
public:
    CComputeProgram() : CShaderProgram(kStageCompute) {}
};

}  // namespace qmgl
