#include "qmgl/scl/shader/layout_shader_registry.h"

#include <mutex>

#include "qmgl/scl/shader/layout_shader.h"

namespace qmgl::scl {

namespace {

struct S_REGISTERED_LAYOUT_SHADER {
    const CGraphicsDevice* device;
    CLayoutShader* shader;  // counted
};

// Entries in registration order; the first of a device is its default.
struct LayoutShaderTable {
    std::mutex lock;
    S_REGISTERED_LAYOUT_SHADER entries[kMaxRegisteredLayoutShaders] = {};
    uint32_t count = 0;

    int32_t Find(const CGraphicsDevice* device, const CLayoutShader* shader) const
    {
        for (uint32_t i = 0; i < count; ++i) {
            if (entries[i].device == device && entries[i].shader == shader)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
};

LayoutShaderTable& Table()
{
    static LayoutShaderTable table;
    return table;
}

}  // namespace

bool RegisterLayoutShader(CGraphicsDevice* device, CLayoutShader* shader, int32_t mode)
{
    if (device == nullptr || shader == nullptr)
        return false;
    LayoutShaderTable& table = Table();
    CLayoutShader* released = nullptr;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        const int32_t at = table.Find(device, shader);
        if (mode == kLayoutShaderRegister) {
            if (at >= 0)
                return true;
            if (table.count >= kMaxRegisteredLayoutShaders)
                return false;
            shader->AddReference();
            table.entries[table.count++] = {device, shader};
            return true;
        }
        if (mode != kLayoutShaderUnregister || at < 0)
            return false;
        released = table.entries[at].shader;
        // Later entries move up, so that the order (and each device's default) stays.
        for (uint32_t i = static_cast<uint32_t>(at) + 1; i < table.count; ++i)
            table.entries[i - 1] = table.entries[i];
        table.entries[--table.count] = {};
    }
    released->ReleaseReference();
    return true;
}

CLayoutShader* GetDefaultLayoutShader(const CGraphicsDevice* device)
{
    LayoutShaderTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    for (uint32_t i = 0; i < table.count; ++i) {
        if (table.entries[i].device == device)
            return table.entries[i].shader;
    }
    return nullptr;
}

uint32_t GetRegisteredLayoutShaderCount(const CGraphicsDevice* device)
{
    LayoutShaderTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    uint32_t count = 0;
    for (uint32_t i = 0; i < table.count; ++i)
        count += table.entries[i].device == device ? 1 : 0;
    return count;
}

}  // namespace qmgl::scl
