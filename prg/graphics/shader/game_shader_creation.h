// The game's shader classes that shaders are created as, one row each:
// the creation routine instantiated for the class (a plain object, or the
// accessory decorator over it when the file names accessories) and the
// head of its parameter range records.
//
// Thread rules: creation runs where packages set themselves up (the render
// thread).
#pragma once
#include <cstdint>

#include "qmgl/shader/shader_creation.h"

namespace qmgl {
class CGraphicsDevice;
class CRenderContext;
class CShader;
class CShaderFile;
class CShaderParameterSet;
class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;
}  // namespace qmgl

namespace Graphics {

struct GameShaderClass {
    const char* name;
    // qmgl::CreateShaderObject for the class: consumes the file reference;
    // null on failure with everything given back.
    qmgl::CShader* (*create)(qmgl::CGraphicsDevice* device, qmgl::CShaderFile* file, uint32_t setCount,
                             qmgl::CShaderParameterSet* const* sets, qmgl::IMemoryAllocator* allocator,
                             bool createPrograms, bool releaseProgramData, qmgl::CRenderContext* context);
    const qmgl::S_SHADER_PARAMETER_TABLE* (*range)();  // null: the class declares no parameters
};

// The classes, in a fixed order.
const GameShaderClass* GetGameShaderClasses(uint32_t* count);
// The row of the class spelt `name` (as in the rows), or null.
const GameShaderClass* FindGameShaderClass(const char* name);

// The creation routine of class T as a plain shader result (T one of the classes above).
template <class T>
qmgl::CShader* CreateGameShader(qmgl::CGraphicsDevice* device, qmgl::CShaderFile* file, uint32_t setCount,
                                qmgl::CShaderParameterSet* const* sets, qmgl::IMemoryAllocator* allocator,
                                bool createPrograms, bool releaseProgramData, qmgl::CRenderContext* context)
{
    return qmgl::CreateShaderObject<T>(device, file, setCount, sets, allocator, createPrograms, releaseProgramData,
                                       context);
}

}  // namespace Graphics
