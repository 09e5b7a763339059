// G1MG chunks: bounds, then sections 1-9 (input formats, materials, shader
// parameters, vertex buffers, vertex layouts, joint maps, index buffers,
// submeshes, mesh groups). Buffer and layout tables count only the entries
// made, so that the record's destructor releases exactly those.
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m/g1m_read_context.h"
#include "qmgl/model/draw/shader_name_registry.h"

namespace qmgl {
namespace {

constexpr uint32_t kGeometryHeaderBytes = 36;
constexpr uint32_t kMeshNameBytes = 16;
constexpr uint32_t kMeshNameHashLimit = 33;  // characters the name hash examines
constexpr uint32_t kShaderParamHeaderBytes = 16;
constexpr uint16_t kParamTypeTopDown[] = {4, 7};  // parameter data placed from the region's top

// Headers that grew with the geometry version.
bool HasLongBufferHeaders(uint32_t version) { return version > G1MVersion("0400"); }
bool HasLongGroupHeaders(uint32_t version) { return version > G1MVersion("1400"); }
bool RenumbersPairs(uint32_t version) { return version <= G1MVersion("3400"); }

bool ReadInputFormats(G1MReadContext& context)
{
    uint32_t head[2] = {};
    if (!context.Read(head, sizeof(head)))
        return false;
    const uint64_t bytes = uint64_t{head[0]} * sizeof(S_G1M_INPUT_FORMAT);
    auto* table = reinterpret_cast<S_G1M_INPUT_FORMAT_TABLE*>(context.TakeBackward(16 + bytes));
    if (table == nullptr)
        return false;
    table->count = head[0];
    if (!context.Read(table->Items(), bytes))
        return false;
    context.InputFormats() = table;
    return true;
}

bool ReadMaterials(G1MReadContext& context)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_MATERIAL_TABLE*>(
        context.TakeForward(8 + uint64_t{count} * sizeof(S_G1M_MATERIAL)));
    if (table == nullptr)
        return false;
    table->count = count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t head[4] = {};  // not read, texture count, a, b
        if (!context.Read(head, sizeof(head)))
            return false;
        // The record holds sixteen texture entries.
        if (head[1] > kG1MMaxMaterialTextures)
            return false;
        S_G1M_MATERIAL& material = (*table)[i];
        material.textureCount = static_cast<uint16_t>(head[1]);
        material.a = static_cast<uint16_t>(head[2]);
        material.b = static_cast<uint16_t>(head[3]);
        if (!context.Read(material.textures, head[1] * sizeof(S_G1M_TEXTURE)))
            return false;
    }
    context.Materials() = table;
    return true;
}

bool IsTopDownType(uint16_t type)
{
    for (uint16_t top : kParamTypeTopDown) {
        if (type == top)
            return true;
    }
    return false;
}

bool ReadShaderParams(G1MReadContext& context)
{
    uint32_t listCount = 0;
    if (!context.ReadU32(&listCount))
        return false;
    auto* table = reinterpret_cast<S_G1M_PARAM_LIST_TABLE*>(context.TakeForward(8 + uint64_t{listCount} * 8));
    uint8_t* regionBottom = context.TakeBackward(context.parameterBudget);
    if (table == nullptr || regionBottom == nullptr)
        return false;
    uint8_t* regionTop = regionBottom + context.parameterBudget;
    table->count = listCount;
    for (uint32_t l = 0; l < listCount; ++l) {
        uint32_t paramCount = 0;
        if (!context.ReadU32(&paramCount))
            return false;
        auto* list = reinterpret_cast<S_G1M_PARAM_LIST*>(
            context.TakeForward(8 + uint64_t{paramCount} * sizeof(S_G1M_SHADER_PARAM)));
        if (list == nullptr)
            return false;
        list->count = paramCount;
        (*table)[l] = list;
        for (uint32_t p = 0; p < paramCount; ++p) {
            uint32_t head[4] = {};  // total size, name length, c, type | element count << 16
            if (!context.Read(head, sizeof(head)))
                return false;
            // A size below the header and name would be negative.
            if (uint64_t{head[0]} < uint64_t{kShaderParamHeaderBytes} + head[1])
                return false;
            const uint64_t dataSize = uint64_t{head[0]} - kShaderParamHeaderBytes - head[1];
            S_G1M_SHADER_PARAM& param = (*list)[p];
            param.dataSize = static_cast<uint32_t>(dataSize);
            param.nameLength = head[1];
            param.c = head[2];
            param.type = static_cast<uint16_t>(head[3]);
            param.elementCount = static_cast<uint16_t>(head[3] >> 16);
            // The file's terminator is not trusted: one of our own follows the name.
            auto* name = reinterpret_cast<char*>(context.TakeForward(uint64_t{head[1]} + 1));
            if (name == nullptr || !context.Read(name, head[1]))
                return false;
            param.name = name;
            if (std::strcmp(name, "fBW") == 0)
                param.c = (param.c & 0xFFFF0000u) | 2u;
            if (dataSize == 0)
                continue;
            if (dataSize > static_cast<uint64_t>(regionTop - regionBottom))
                return false;
            uint8_t* data = nullptr;
            if (IsTopDownType(param.type)) {
                regionTop -= dataSize;
                data = regionTop;
            } else {
                data = regionBottom;
                regionBottom += dataSize;
            }
            if (!context.Read(data, dataSize))
                return false;
            param.data = data;
        }
    }
    context.ParamLists() = table;
    return true;
}

bool ReadVertexBuffers(G1MReadContext& context, uint32_t version)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_BUFFER_TABLE*>(context.TakeForward(8 + uint64_t{count} * 16));
    if (table == nullptr)
        return false;
    context.ReleaseVertexBuffers();
    table->count = 0;
    context.VertexBuffers() = table;
    const uint32_t headerBytes = HasLongBufferHeaders(version) ? 16 : 12;
    for (uint32_t i = 0; i < count; ++i) {
        S_G1M_VERTEX_BUFFER_HEADER header{};
        if (!context.Read(&header, headerBytes))
            return false;
        uint64_t read = 0;
        const bool made =
            context.callbacks->CreateVertexBuffer(&(*table)[i], &read, &header, context.stream, context.device);
        context.position += read;
        if (!made)
            return false;
        table->count = i + 1;
    }
    return true;
}

bool ReadVertexLayouts(G1MReadContext& context)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_LAYOUT_TABLE*>(context.TakeForward(8 + uint64_t{count} * 8));
    if (table == nullptr)
        return false;
    context.ReleaseVertexLayouts();
    table->count = 0;
    context.VertexLayouts() = table;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t streams = 0;
        if (!context.ReadU32(&streams))
            return false;
        auto* layout = reinterpret_cast<S_G1M_LAYOUT*>(context.TakeForward(12 + uint64_t{streams} * 4));
        if (layout == nullptr || !context.Read(layout->BufferIndices(), uint64_t{streams} * 4))
            return false;
        layout->streamCount = streams;
        uint32_t elementCount = 0;
        S_VERTEX_ELEMENT elements[kMaxVertexElements];
        // A format holds at most 32 elements.
        if (!context.ReadU32(&elementCount) || elementCount > kMaxVertexElements ||
            !context.Read(elements, elementCount * sizeof(S_VERTEX_ELEMENT)))
            return false;
        // Vertex formats live on a device: loaded without one, a model with
        // vertex layouts cannot be drawn and is refused instead of crashing.
        if (context.device == nullptr)
            return false;
        layout->format = context.device->AcquireVertexFormat(elements, elementCount);
        if (layout->format == nullptr)
            return false;
        (*table)[i] = layout;
        table->count = i + 1;
    }
    return true;
}

bool ReadJointMaps(G1MReadContext& context)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_JOINT_MAP_TABLE*>(context.TakeForward(8 + uint64_t{count} * 8));
    if (table == nullptr)
        return false;
    table->count = count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entries = 0;
        if (!context.ReadU32(&entries))
            return false;
        const uint64_t bytes = uint64_t{entries} * sizeof(S_G1M_JOINT_MAP_ENTRY);
        auto* map = reinterpret_cast<S_G1M_JOINT_MAP*>(context.TakeForward(4 + bytes));
        if (map == nullptr || !context.Read(map->Items(), bytes))
            return false;
        map->count = entries;
        (*table)[i] = map;
    }
    context.JointMaps() = table;
    return true;
}

bool ReadIndexBuffers(G1MReadContext& context, uint32_t version)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_INDEX_BUFFER_TABLE*>(context.TakeForward(8 + uint64_t{count} * 16));
    if (table == nullptr)
        return false;
    context.ReleaseIndexBuffers();
    table->count = 0;
    context.IndexBuffers() = table;
    const uint32_t headerBytes = HasLongBufferHeaders(version) ? 12 : 8;
    for (uint32_t i = 0; i < count; ++i) {
        S_G1M_INDEX_BUFFER_HEADER header{};
        if (!context.Read(&header, headerBytes))
            return false;
        uint64_t read = 0;
        const bool made =
            context.callbacks->CreateIndexBuffer(&(*table)[i], &read, &header, context.stream, context.device);
        context.position += read;
        if (!made)
            return false;
        table->count = i + 1;
        // Index data is padded to four bytes.
        if (read % 4 != 0 && !context.Skip(4 - read % 4))
            return false;
    }
    return true;
}

bool ReadSubmeshes(G1MReadContext& context)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    auto* table = reinterpret_cast<S_G1M_SUBMESH_TABLE*>(context.TakeForward(8 + uint64_t{count} * 8));
    if (table == nullptr)
        return false;
    table->count = count;
    for (uint32_t i = 0; i < count; ++i) {
        S_G1M_SUBMESH head{};
        if (!context.Read(&head, sizeof(head)))
            return false;
        const uint64_t rangeBytes = uint64_t{head.rangeCount} * sizeof(S_G1M_DRAW_RANGE);
        auto* submesh = reinterpret_cast<S_G1M_SUBMESH*>(context.TakeForward(sizeof(S_G1M_SUBMESH) + rangeBytes));
        if (submesh == nullptr)
            return false;
        *submesh = head;
        if (!context.Read(submesh->Ranges(), rangeBytes))
            return false;
        (*table)[i] = submesh;
    }
    context.Submeshes() = table;
    return true;
}

bool ReadMeshEntry(G1MReadContext& context, S_G1M_MESH** out)
{
    uint8_t head[28] = {};  // name, kind, c, d, e, not read, submesh count
    if (!context.Read(head, sizeof(head)))
        return false;
    uint32_t submeshCount = 0;
    std::memcpy(&submeshCount, head + 24, 4);
    auto* mesh = reinterpret_cast<S_G1M_MESH*>(context.TakeForward(sizeof(S_G1M_MESH) + uint64_t{submeshCount} * 4));
    if (mesh == nullptr || !context.Read(mesh->Submeshes(), uint64_t{submeshCount} * 4))
        return false;
    char name[kMeshNameBytes + 1] = {};
    std::memcpy(name, head, kMeshNameBytes);
    mesh->nameHash = context.callbacks->HashName(name, kMeshNameHashLimit);
    ShaderNameRegistry::Register(mesh->nameHash, name);
    mesh->shaderSlot = -1;
    std::memcpy(&mesh->kind, head + 16, 2);
    mesh->c = head[18];
    mesh->pairIndex = head[19];
    std::memcpy(&mesh->e, head + 20, 2);
    mesh->submeshCount = submeshCount;
    *out = mesh;
    return true;
}

bool ReadMeshGroups(G1MReadContext& context, uint32_t version)
{
    uint32_t groupCount = 0;
    if (!context.ReadU32(&groupCount))
        return false;
    auto* directory = reinterpret_cast<S_G1M_MESH_DIRECTORY*>(
        context.TakeForward(sizeof(S_G1M_MESH_DIRECTORY) + uint64_t{groupCount} * 8));
    if (directory == nullptr)
        return false;
    directory->groupCount = groupCount;
    const S_G1M_SKELETON_TABLE& skeletons = *context.Skeletons();
    const uint32_t headerBytes = HasLongGroupHeaders(version) ? 36 : 20;
    int32_t previousList = -1;
    for (uint32_t g = 0; g < groupCount; ++g) {
        uint32_t head[9] = {};  // skeleton, flag | list, not read, A, B, four palette ranges
        if (!context.Read(head, headerBytes))
            return false;
        const uint32_t list = head[1] & 0x7FFFFFFFu;
        // Two lists only, each contiguous: a list that restarts would run past the groups.
        if (head[0] >= skeletons.count || list > 1)
            return false;
        if (static_cast<int32_t>(list) != previousList) {
            if (directory->firstGroup[list] != nullptr)
                return false;
            directory->firstGroup[list] = &directory->Groups()[g];
            previousList = static_cast<int32_t>(list);
        }
        ++directory->listCount[list];
        const uint64_t entries = uint64_t{head[3]} + head[4];
        auto* group = reinterpret_cast<S_G1M_MESH_GROUP*>(context.TakeForward(sizeof(S_G1M_MESH_GROUP) + entries * 8));
        if (group == nullptr)
            return false;
        directory->Groups()[g] = group;
        for (uint64_t e = 0; e < entries; ++e) {
            if (!ReadMeshEntry(context, &group->Entries()[e]))
                return false;
        }
        group->skeleton = skeletons[head[0]].header;
        group->joints = skeletons[head[0]].joints;
        group->flag = head[1] >> 31;
        group->countA = head[3];
        group->countB = head[4];
        std::memcpy(group->paletteRanges, head + 5, sizeof(group->paletteRanges));
    }
    if (RenumbersPairs(version)) {
        for (uint32_t g = 0; g < directory->listCount[1]; ++g) {
            S_G1M_MESH_GROUP& group = *directory->firstGroup[1][g];
            for (uint32_t e = 0; e < group.countA + group.countB; ++e)
                group.Entries()[e]->pairIndex = static_cast<uint8_t>(e);
        }
    }
    context.MeshGroups() = directory;
    return true;
}

}  // namespace

bool ReadG1MGeometry(G1MReadContext& context, uint32_t version)
{
    uint32_t head[kGeometryHeaderBytes / 4] = {};
    if (!context.Read(head, sizeof(head)))
        return false;
    float bounds[6] = {};
    std::memcpy(bounds, head + 2, sizeof(bounds));
    float* minimum = context.BoundsMinimum();
    float* maximum = context.BoundsMaximum();
    for (int i = 0; i < 3; ++i) {
        minimum[i] = bounds[i];
        maximum[i] = bounds[3 + i];
    }
    minimum[3] = 1.0f;
    maximum[3] = 1.0f;
    const uint32_t sectionCount = head[8];
    for (uint32_t s = 0; s < sectionCount; ++s) {
        uint32_t section[2] = {};  // kind word, size (not consulted)
        if (!context.Read(section, sizeof(section)))
            return false;
        bool ok = false;
        switch (section[0] & 0xFFFFu) {
        case 1: ok = ReadInputFormats(context); break;
        case 2: ok = ReadMaterials(context); break;
        case 3: ok = ReadShaderParams(context); break;
        case 4: ok = ReadVertexBuffers(context, version); break;
        case 5: ok = ReadVertexLayouts(context); break;
        case 6: ok = ReadJointMaps(context); break;
        case 7: ok = ReadIndexBuffers(context, version); break;
        case 8: ok = ReadSubmeshes(context); break;
        case 9: ok = ReadMeshGroups(context, version); break;
        // An unknown section's body would be taken for the next section header.
        default: ok = false; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace qmgl
