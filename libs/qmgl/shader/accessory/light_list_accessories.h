// The "TileLightList" and "ClusterLightList" accessories: shaders that light
// with many local lights bind the process-wide light-list buffers
// (light_list_buffers.h) to the slots their entry's options name
// (light_list_options.h) and get the per-draw numbers the lists need
// (cluster_light_math.h).
//
// Tile list: one parameter "nTileNumX" = tiles across the current viewport.
// Cluster list: "nClstPtch", "vClstZPrm", "vFadeDist", then "vPartialP2V"
// with "ProjType" and "fClstScl" with "Scaling" (3, 4 or 5 parameters).
// Both keep a texture handed over through the user object (kind 32: data =
// the texture, object = its reference-counted owner) and place it at the
// sampler slot of binding id 32 on every draw.
//
// Thread rules: the render thread, like the shader that carries them.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/light_list_options.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CResource;
struct S_TEXTURE;

// The user-object kind that hands the light lists' texture over, and the
// binding id whose sampler slot receives it.
constexpr int32_t kLightListTextureNotify = 32;
constexpr int32_t kLightListTextureBinding = 32;

// What both list accessories share: the kept texture and its placement.
class CLightListAccessoryBase : public CShaderAccessory {
public:
    // Releases the texture owner.
    ~CLightListAccessoryBase() override;
    void Apply(CShader* shader) override;
    void Notify(int32_t kind, const void* data, void* object, CShader* shader) override;

    const S_TEXTURE* GetTexture() const { return m_texture; }
    CResource* GetOwner() const { return m_owner; }

protected:
    CLightListAccessoryBase() = default;
    // Binds (or with null buffers unbinds) the roles whose slot is set.
    static void BindBuffers(CShader* shader, uint32_t stage, const int32_t* slots, bool bind, bool cluster);

    S_SHADER_PARAMETER_TABLE m_table{};
    CResource* m_owner = nullptr;  // one reference held
    const S_TEXTURE* m_texture = nullptr;
};

class CTileLightListAccessory final : public CLightListAccessoryBase {
public:
    explicit CTileLightListAccessory(const S_TILE_LIGHT_LIST_OPTIONS& options) : m_options(options) {}

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool Begin(CShader* shader) override;
    void End(CShader* shader) override;

    const S_TILE_LIGHT_LIST_OPTIONS& GetOptions() const { return m_options; }

private:
    S_TILE_LIGHT_LIST_OPTIONS m_options;
};

class CClusterLightListAccessory final : public CLightListAccessoryBase {
public:
    explicit CClusterLightListAccessory(const S_CLUSTER_LIGHT_LIST_OPTIONS& options) : m_options(options) {}

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    // Remembers the carrier: the enabled query gets no shader.
    bool InitParameters(CShader* shader) override;
    // Writes the per-draw parameters; true.
    bool IsEnabled(intptr_t, intptr_t) override;
    bool Begin(CShader* shader) override;
    void End(CShader* shader) override;

    // A compute shader's accessory binds at the compute stage.
    void SetCompute(bool compute) { m_compute = compute; }
    bool IsCompute() const { return m_compute; }
    const S_CLUSTER_LIGHT_LIST_OPTIONS& GetOptions() const { return m_options; }
    // The per-draw parameters, each written only when its value changed.
    void WriteParameters(CShader* shader);

private:
    S_CLUSTER_LIGHT_LIST_OPTIONS m_options;
    bool m_compute = false;
    CShader* m_shader = nullptr;  // the carrier, known from InitParameters on
};

// Creation fails for an entry whose options cannot light (see
// ReadTileLightListOptions / ReadClusterLightListOptions).
class CTileLightListCreator final : public CShaderAccessoryCreator {
public:
    CTileLightListCreator() : CShaderAccessoryCreator("TileLightList") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return 1; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CTileLightListAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

class CClusterLightListCreator final : public CShaderAccessoryCreator {
public:
    CClusterLightListCreator() : CShaderAccessoryCreator("ClusterLightList") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const override;
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override
    {
        return sizeof(CClusterLightListAccessory);
    }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

CTileLightListCreator* GetTileLightListCreator();
CClusterLightListCreator* GetClusterLightListCreator();

}  // namespace qmgl
