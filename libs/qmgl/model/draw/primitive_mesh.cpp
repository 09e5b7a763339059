#include "qmgl/model/draw/primitive_mesh.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kPrimitiveMeshTag{13, 0};
// Lock for writing a whole buffer without reading it back.
constexpr int32_t kMeshLockWriteWhole = 3;
// Index buffer format of 32-bit indices.
constexpr int32_t kMeshIndexFormat32 = 2;
// Element types and semantic codes of the device's vertex formats.
constexpr uint8_t kMeshTypeFloat2 = 1, kMeshTypeFloat3 = 2, kMeshTypeUnorm4 = 13;
constexpr uint8_t kMeshSemanticPosition = 0, kMeshSemanticNormal = 3, kMeshSemanticTexCoord = 5, kMeshSemanticColour = 10;

const S_VERTEX_ELEMENT kQuadMeshElements[] = {
    {0, 0, kMeshTypeFloat3, 0, kMeshSemanticPosition, 0},
    {0, 12, kMeshTypeFloat3, 0, kMeshSemanticNormal, 0},
    {0, 24, kMeshTypeUnorm4, 0, kMeshSemanticColour, 0},
    {0, 28, kMeshTypeFloat2, 0, kMeshSemanticTexCoord, 0},
};
const S_VERTEX_ELEMENT kSphereMeshElements[] = {
    {0, 0, kMeshTypeFloat3, 0, kMeshSemanticPosition, 0},
    {0, 12, kMeshTypeFloat3, 0, kMeshSemanticNormal, 0},
    {0, 24, kMeshTypeUnorm4, 0, kMeshSemanticColour, 0},
};

void PutFloats(uint8_t* out, float a, float b, float c)
{
    const float values[3] = {a, b, c};
    std::memcpy(out, values, sizeof(values));
}

// Position, normal and colour: the part of a vertex both meshes share.
void PutVertex(uint8_t* out, const float position[3], const float normal[3], uint32_t colour)
{
    PutFloats(out, position[0], position[1], position[2]);
    PutFloats(out + 12, normal[0], normal[1], normal[2]);
    std::memcpy(out + 24, &colour, sizeof(colour));
}

// The block of a mesh object; a null allocator becomes the engine context's.
void* AllocateMesh(IMemoryAllocator** allocator, uint64_t size, uint64_t alignment)
{
    if (*allocator == nullptr && GetEngineContext() != nullptr)
        *allocator = GetEngineContext()->GetAllocator();
    if (*allocator == nullptr)
        return nullptr;
    return (*allocator)->AllocateAligned(size, alignment, &kPrimitiveMeshTag);
}

int32_t AtLeast(int32_t value, int32_t minimum)
{
    return value < minimum ? minimum : value;
}

}  // namespace

// --- the base ----------------------------------------------------------------------------

CPrimitiveMesh::~CPrimitiveMesh()
{
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
    if (m_indexBuffer != nullptr)
        m_indexBuffer->ReleaseReference();
    if (m_vertexFormat != nullptr)
        CSafeResource::Release(m_vertexFormat);
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
}

void CPrimitiveMesh::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CPrimitiveMesh();
    allocator->Free(this);
}

uint32_t CPrimitiveMesh::GetPrimitiveType() const
{
    return kTopologyTriangleList;
}

void CPrimitiveMesh::Adopt(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    CSafeResource::AddRef(device);
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    m_device = device;
    m_allocator = allocator;
}

template <class Fill>
CVertexBuffer* CPrimitiveMesh::MakeVertexBuffer(CGraphicsDevice* device, uint64_t bytes, IMemoryAllocator* scratch,
                                                Fill fill)
{
    if (scratch != nullptr) {
        auto* data = static_cast<uint8_t*>(scratch->AllocateAligned(bytes, 16, &kPrimitiveMeshTag));
        if (data == nullptr)
            return nullptr;
        fill(data);
        CVertexBuffer* buffer = device->CreateVertexBuffer(data, bytes, 0);
        scratch->Free(data);
        return buffer;
    }
    CVertexBuffer* buffer = device->CreateVertexBuffer(nullptr, bytes, 0);
    if (buffer == nullptr)
        return nullptr;
    uint8_t* mapped = buffer->Lock(kMeshLockWriteWhole);
    if (mapped == nullptr) {
        buffer->ReleaseReference();
        return nullptr;
    }
    fill(mapped);
    buffer->Unlock();
    return buffer;
}

// --- the quad ----------------------------------------------------------------------------

CQuadMesh* CQuadMesh::Create(CGraphicsDevice* device, IMemoryAllocator* allocator, uint32_t colour, float width,
                             float height, IMemoryAllocator* scratch)
{
    if (device == nullptr)
        return nullptr;
    void* block = AllocateMesh(&allocator, sizeof(CQuadMesh), alignof(CQuadMesh));
    if (block == nullptr)
        return nullptr;
    auto* mesh = new (block) CQuadMesh;
    mesh->m_allocator = allocator;
    mesh->SetReferenceCount(1);
    if (!mesh->Init(device, colour, width, height, scratch)) {
        mesh->ReleaseReference();
        return nullptr;
    }
    mesh->Adopt(device, allocator);
    return mesh;
}

bool CQuadMesh::Init(CGraphicsDevice* device, uint32_t colour, float width, float height, IMemoryAllocator* scratch)
{
    m_colour = colour;
    m_vertexBuffer = MakeVertexBuffer(device, uint64_t{kStride} * kVertexCount, scratch,
                                      [&](uint8_t* out) { WriteVertices(out, width, height); });
    if (m_vertexBuffer == nullptr)
        return false;
    m_vertexFormat = device->AcquireVertexFormat(kQuadMeshElements, 4);
    return m_vertexFormat != nullptr;
}

void CQuadMesh::WriteVertices(uint8_t* out, float width, float height) const
{
    const float hx = width * 0.5f, hy = height * 0.5f;
    // Two triangles; the first covers the left-bottom half.
    const float corners[kVertexCount][4] = {{-hx, hy, 0, 0}, {-hx, -hy, 0, 1}, {hx, -hy, 1, 1},
                                            {hx, hy, 1, 0},  {-hx, hy, 0, 0},  {hx, -hy, 1, 1}};
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    for (uint32_t i = 0; i < kVertexCount; ++i) {
        const float position[3] = {corners[i][0], corners[i][1], 0.0f};
        PutVertex(out + i * kStride, position, normal, m_colour);
        std::memcpy(out + i * kStride + 28, &corners[i][2], 2 * sizeof(float));
    }
}

bool CQuadMesh::Resize(float width, float height)
{
    uint8_t* mapped = m_vertexBuffer != nullptr ? m_vertexBuffer->Lock(kMeshLockWriteWhole) : nullptr;
    if (mapped == nullptr)
        return true;
    WriteVertices(mapped, width, height);
    m_vertexBuffer->Unlock();
    return true;
}

void CQuadMesh::Draw()
{
    m_device->BindVertexFormat(m_vertexFormat);
    m_device->BindVertexBuffer(0, m_vertexBuffer, kStride, 0);
    const uint32_t words[3] = {DL_DRAW | GetPrimitiveType() << 16, 0, kVertexCount};
    m_device->RecordDrawCommand(words, 3);
}

void CQuadMesh::DrawInstanced(int32_t instances)
{
    // A count below 1 would ask the device for billions of instances.
    if (instances < 1)
        return;
    m_device->BindVertexFormat(m_vertexFormat);
    m_device->BindVertexBuffer(0, m_vertexBuffer, kStride, 0);
    const uint32_t words[5] = {DL_DRAW_INSTANCED | GetPrimitiveType() << 16, kVertexCount,
                               static_cast<uint32_t>(instances), 0, 0};
    m_device->RecordDrawCommand(words, 5);
}

// --- the sphere --------------------------------------------------------------------------

uint32_t CSphereMesh::VertexCount(int32_t slices, int32_t stacks)
{
    return static_cast<uint32_t>(slices) * static_cast<uint32_t>(stacks - 1) + 2;
}

uint32_t CSphereMesh::IndexCount(int32_t slices, int32_t stacks)
{
    return static_cast<uint32_t>(stacks * 6 - 6) * static_cast<uint32_t>(slices);
}

CSphereMesh* CSphereMesh::Create(CGraphicsDevice* device, IMemoryAllocator* allocator, uint32_t colour, float radius,
                                 int32_t slices, int32_t stacks, IMemoryAllocator* scratch)
{
    if (device == nullptr)
        return nullptr;
    void* block = AllocateMesh(&allocator, sizeof(CSphereMesh), alignof(CSphereMesh));
    if (block == nullptr)
        return nullptr;
    auto* mesh = new (block) CSphereMesh;
    mesh->m_allocator = allocator;
    mesh->SetReferenceCount(1);
    mesh->m_slices = AtLeast(slices, kMinSlices);
    mesh->m_stacks = AtLeast(stacks, kMinStacks);
    if (!mesh->Init(device, colour, radius, scratch)) {
        mesh->ReleaseReference();
        return nullptr;
    }
    mesh->Adopt(device, allocator);
    return mesh;
}

bool CSphereMesh::Init(CGraphicsDevice* device, uint32_t colour, float radius, IMemoryAllocator* scratch)
{
    m_colour = colour;
    m_vertexBuffer = MakeVertexBuffer(device, uint64_t{kStride} * VertexCount(m_slices, m_stacks), scratch,
                                      [&](uint8_t* out) { WriteVertices(out, radius); });
    if (m_vertexBuffer == nullptr)
        return false;
    const uint64_t indexBytes = uint64_t{IndexCount(m_slices, m_stacks)} * sizeof(uint32_t);
    if (scratch != nullptr) {
        auto* data = static_cast<uint32_t*>(scratch->AllocateAligned(indexBytes, 16, &kPrimitiveMeshTag));
        if (data == nullptr)
            return false;
        WriteIndices(data);
        m_indexBuffer = device->CreateIndexBuffer(data, indexBytes, kMeshIndexFormat32, 0);
        scratch->Free(data);
        if (m_indexBuffer == nullptr)
            return false;
    } else {
        m_indexBuffer = device->CreateIndexBuffer(nullptr, indexBytes, kMeshIndexFormat32, 0);
        if (m_indexBuffer == nullptr || !RebuildIndices(m_slices, m_stacks))
            return false;
    }
    m_vertexFormat = device->AcquireVertexFormat(kSphereMeshElements, 3);
    return m_vertexFormat != nullptr;
}

void CSphereMesh::WriteVertices(uint8_t* out, float radius) const
{
    const int32_t slices = m_slices, stacks = m_stacks;
    const float top[3] = {0.0f, radius, 0.0f}, up[3] = {0.0f, 1.0f, 0.0f};
    PutVertex(out, top, up, m_colour);
    const float pi = std::numbers::pi_v<float>;
    for (int32_t i = 1; i < stacks; ++i) {
        const float theta = static_cast<float>(i) * pi / static_cast<float>(stacks);
        const float st = FastSin(theta), ct = FastCos(theta);
        for (int32_t j = 0; j < slices; ++j) {
            const float phi = static_cast<float>(j) * 2.0f * pi / static_cast<float>(slices);
            float n[3] = {FastCos(phi) * st, ct, FastSin(phi) * st};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (float& c : n)
                c /= length;
            const float position[3] = {n[0] * radius, n[1] * radius, n[2] * radius};
            PutVertex(out + (1 + (i - 1) * slices + j) * kStride, position, n, m_colour);
        }
    }
    const float bottom[3] = {0.0f, -radius, 0.0f}, down[3] = {0.0f, -1.0f, 0.0f};
    PutVertex(out + (VertexCount(slices, stacks) - 1) * kStride, bottom, down, m_colour);
}

void CSphereMesh::WriteIndices(uint32_t* out) const
{
    const uint32_t s = static_cast<uint32_t>(m_slices), t = static_cast<uint32_t>(m_stacks);
    uint32_t n = 0;
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        out[n++] = a;
        out[n++] = b;
        out[n++] = c;
    };
    for (uint32_t k = 0; k < s; ++k)
        triangle(0, (k + 1) % s + 1, k + 1);
    for (uint32_t j = 0; j + 3 <= t; ++j) {
        auto upper = [&](uint32_t k) { return 1 + j * s + k % s; };
        auto lower = [&](uint32_t k) { return 1 + (j + 1) * s + k % s; };
        for (uint32_t k = 0; k < s; ++k) {
            triangle(upper(k), upper(k + 1), lower(k));
            triangle(upper(k + 1), lower(k + 1), lower(k));
        }
    }
    const uint32_t bottom = s * (t - 1) + 1;
    auto ring = [&](uint32_t k) { return 1 + s * (t - 2) + k % s; };
    for (uint32_t k = 0; k < s; ++k)
        triangle(bottom, ring(k), ring(k + 1));
}

bool CSphereMesh::Rebuild(float radius, int32_t slices, int32_t stacks)
{
    if (AtLeast(slices, kMinSlices) != m_slices || AtLeast(stacks, kMinStacks) != m_stacks ||
        m_vertexBuffer == nullptr)
        return false;
    uint8_t* mapped = m_vertexBuffer->Lock(kMeshLockWriteWhole);
    if (mapped == nullptr)
        return false;
    WriteVertices(mapped, radius);
    m_vertexBuffer->Unlock();
    return RebuildIndices(slices, stacks);
}

bool CSphereMesh::RebuildIndices(int32_t slices, int32_t stacks)
{
    if (AtLeast(slices, kMinSlices) != m_slices || AtLeast(stacks, kMinStacks) != m_stacks ||
        m_indexBuffer == nullptr)
        return false;
    uint8_t* mapped = m_indexBuffer->Lock(kMeshLockWriteWhole);
    if (mapped == nullptr)
        return false;
    WriteIndices(reinterpret_cast<uint32_t*>(mapped));
    m_indexBuffer->Unlock();
    return true;
}

void CSphereMesh::Draw()
{
    m_device->BindIndexBuffer(m_indexBuffer);
    m_device->BindVertexFormat(m_vertexFormat);
    m_device->BindVertexBuffer(0, m_vertexBuffer, kStride, 0);
    const uint32_t words[3] = {DL_DRAW_INDEXED | GetPrimitiveType() << 16, 0, IndexCount(m_slices, m_stacks)};
    m_device->RecordDrawCommand(words, 3);
}

void CSphereMesh::DrawInstanced(int32_t instances)
{
    if (instances < 1)
        return;
    m_device->BindIndexBuffer(m_indexBuffer);
    m_device->BindVertexFormat(m_vertexFormat);
    m_device->BindVertexBuffer(0, m_vertexBuffer, kStride, 0);
    const uint32_t words[2] = {DL_DRAW_INDEXED_ALL_INSTANCED | GetPrimitiveType() << 16,
                               static_cast<uint32_t>(instances)};
    m_device->RecordDrawCommand(words, 2);
}

}  // namespace qmgl
