#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

Math::Vector4& WorldUp()
{
    static Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    return up;
}

}  // namespace

const Math::Vector4* GetWorldUpVector()
{
    return &WorldUp();
}

void SetWorldUpVector(const Math::Vector4& up)
{
    WorldUp() = up;
}

}  // namespace qmgl
