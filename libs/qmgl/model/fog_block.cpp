#include "qmgl/model/fog_block.h"

#include <cstring>

namespace qmgl {
namespace {

void CopyFogXyz(float* out, const Math::Vector4& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

void SFogBlock::Copy(SFogBlock* destination, const SFogBlock* source)
{
    if (destination != nullptr && source != nullptr && destination != source)
        std::memcpy(static_cast<void*>(destination), source, sizeof(SFogBlock));
}

void SFogBlock::SetDistance(int32_t fogKind, float start, float end, const Math::Vector4& fogColour)
{
    colour = fogColour;
    kind = fogKind;
    p1 = start;
    p2 = end;
}

void SFogBlock::SetupKind4(float a, float b, const Math::Vector4& p, const Math::Vector4& q, float c, float d, float e)
{
    kind = 4;
    p1 = a;
    p2 = b;
    p3 = e;
    CopyFogXyz(v1, q);
    p4 = d;
    CopyFogXyz(v2, p);
    p5 = c;
}

void SFogBlock::SetupKind6(float a, float b, float c, float d, const Math::Vector4& p, const Math::Vector4& fogColour)
{
    kind = 6;
    colour = fogColour;
    p1 = a;
    p2 = c;
    p6 = b;
    p7 = d;
    v3 = p;
}

void SFogBlock::SetupKind7(const Math::Vector4& p, float a, const Math::Vector4& q, float b, float c, float d, float e,
                           float f, float g, const Math::Vector4& fogColour)
{
    kind = 7;
    colour = fogColour;
    p1 = b;
    p2 = a;
    p3 = g;
    CopyFogXyz(v1, q);
    p4 = d;
    CopyFogXyz(v2, p);
    p5 = c;
    p6 = e;
    p7 = f;
}

}  // namespace qmgl
