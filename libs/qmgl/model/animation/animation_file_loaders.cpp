#include "qmgl/model/animation/animation_file_loaders.h"

#include "qmgl/core/file/stream/file_input_stream.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/animation/pac0_animation.h"

namespace qmgl {
namespace {

// The mode and priority a load by name opens its file with.
constexpr uint32_t kLoadByNameMode = 0;
constexpr int32_t kLoadByNamePriority = 2;

template <class T>
T* LoadByName(const char* path, T* (*reader)(CInputStream*, IMemoryAllocator*))
{
    if (path == nullptr)
        return nullptr;
    CFileInputStream stream;
    if (!stream.Open(path, kLoadByNameMode, kLoadByNamePriority, nullptr))
        return nullptr;
    T* loaded = reader(&stream, nullptr);
    stream.Close();
    return loaded;
}

}  // namespace

CG2AAnimation* LoadG2AAnimation(const char* path)
{
    return LoadByName<CG2AAnimation>(path, &LoadG2AAnimation);
}

CG3AAnimation* LoadG3AAnimation(const char* path)
{
    return LoadByName<CG3AAnimation>(path, &LoadG3AAnimation);
}

CPAC0Animation* LoadPAC0(const char* path)
{
    return LoadByName<CPAC0Animation>(path, &LoadPAC0);
}

}  // namespace qmgl
