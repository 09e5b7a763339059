#include "qmgl/collision/shape/collision_contact.h"

#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// The slot of the next append: the next free one, or the last one again
// once the buffer is full (the append is then counted as dropped).
template <typename Buffer>
auto& NextSlot(Buffer* buffer)
{
    if (buffer->count < kTriangleContactCapacity)
        ++buffer->count;
    else
        ++buffer->droppedCount;
    return buffer->entries[buffer->count - 1];
}

}  // namespace

void AppendTriangleContact(S_TRIANGLE_CONTACT_BUFFER* buffer, const CCollisionTriangle& triangle,
                           const Math::Vector4& pointOnShape, const Math::Vector4& pointOnTriangle)
{
    S_TRIANGLE_CONTACT& entry = NextSlot(buffer);
    entry.triangle = triangle;
    entry.pointOnShape = Math::WithW(pointOnShape, 0.0f);
    entry.pointOnTriangle = Math::WithW(pointOnTriangle, 0.0f);
}

void AppendIndexedContact(S_INDEXED_CONTACT_BUFFER* buffer, const CCollisionTriangle& triangle,
                          const Math::Vector4& pointOnShape, const Math::Vector4& pointOnTriangle,
                          const uint16_t vertexNumbers[3], uint64_t triangleNumber, uint64_t shapeFeature)
{
    S_INDEXED_TRIANGLE_CONTACT& entry = NextSlot(buffer);
    entry.triangle = triangle;
    entry.pointOnShape = Math::WithW(pointOnShape, 0.0f);
    entry.pointOnTriangle = Math::WithW(pointOnTriangle, 0.0f);
    for (int i = 0; i < 3; ++i)
        entry.vertexNumbers[i] = vertexNumbers[i];
    entry.triangleNumber = triangleNumber;
    entry.shapeFeature = shapeFeature;
}

}  // namespace qmgl::collision
