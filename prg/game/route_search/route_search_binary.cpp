#include "game/route_search/route_search_binary.h"

#include <cstring>
#include <string>

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_records.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmgl/core/memory_allocator.h"

namespace Game::RouteSearch {
namespace {

// The image's place in its allocator's books.
constexpr qmgl::S_ALLOCATION_TAG kRouteImageTag{48, 0};
constexpr int32_t kRouteExportPriority = 2;  // priority of the export's file requests
constexpr const char* kRouteExportFolders[] = {"DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"};
constexpr const char kResourcePrefix[] = "RES:";

class ImageCursor {
public:
    explicit ImageCursor(uint8_t* image) : m_image(image) {}
    void U32(uint32_t v) { Put(&v, sizeof v); }
    void I32(int32_t v) { Put(&v, sizeof v); }
    void U64(uint64_t v) { Put(&v, sizeof v); }
    void F32(float v) { Put(&v, sizeof v); }
    void Put(const void* data, size_t size)
    {
        std::memcpy(m_image + m_at, data, size);
        m_at += size;
    }

private:
    uint8_t* m_image;
    uint64_t m_at = 0;
};

}  // namespace

RouteSearchBinary::~RouteSearchBinary()
{
    FreeImage();
}

void RouteSearchBinary::FreeImage()
{
    if (m_image != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_image);
    m_image = nullptr;
    m_size = 0;
}

const uint8_t* RouteSearchBinary::Build(const AreaLookup* graph)
{
    FreeImage();
    if (graph == nullptr || m_allocator == nullptr)
        return nullptr;
    RouteRecords records;
    CollectRecords(*graph, &records);
    const RouteTables tables = records.GetTables();
    const uint64_t size = ComputeBinarySize(tables);
    if (size > UINT32_MAX)
        return nullptr;
    m_image = static_cast<uint8_t*>(m_allocator->AllocateAligned(size, 16, &kRouteImageTag));
    if (m_image == nullptr)
        return nullptr;
    m_size = size;

    const uint64_t nodeTable = kRouteHeaderSize;
    const uint64_t linkTable = nodeTable + kRouteNodeRecordSize * tables.nodeCount;
    const uint64_t areaTable = linkTable + kRouteLinkRecordSize * tables.linkCount;
    const uint64_t directory = areaTable + kRouteAreaRecordSize * tables.areaCount;
    const uint64_t pathRecords = directory + 8 * tables.pathCount;
    const uint64_t idArrays = pathRecords + kRoutePathRecordSize * tables.pathCount;

    ImageCursor out(m_image);
    out.U32(kRouteMagic);
    out.U32(0);
    out.U32(static_cast<uint32_t>(size));
    out.U32(0);  // relocated flag and padding
    out.U64(nodeTable);
    out.U64(tables.nodeCount);
    out.U64(linkTable);
    out.U64(tables.linkCount);
    out.U64(areaTable);
    out.U64(tables.areaCount);
    out.U64(directory);
    out.U64(tables.pathCount);
    for (const RouteNodeRecord& n : records.nodes) {
        out.F32(n.x);
        out.F32(n.y);
        out.F32(n.z);
        out.I32(n.floor);
        out.I32(n.room);
        out.I32(n.door);
        out.I32(n.attribute);
        out.I32(n.id);
    }
    for (const RouteLinkRecord& l : records.links) {
        out.I32(l.node1);
        out.I32(l.node2);
        out.I32(l.cost);
    }
    for (const RouteAreaRecord& a : records.areas) {
        for (float v : a.minPos)
            out.F32(v);
        for (float v : a.length)
            out.F32(v);
        for (float v : a.rotation)
            out.F32(v);
        out.I32(a.nodeId);
    }
    for (uint64_t i = 0; i < tables.pathCount; ++i)
        out.U64(pathRecords + kRoutePathRecordSize * i);
    uint64_t ids = idArrays;
    for (const RoutePathRecord& p : records.paths) {
        out.U64(ids);
        out.I32(static_cast<int32_t>(p.ids.size()));
        out.I32(p.id);
        ids += kRouteEntrySize * p.ids.size();
    }
    for (const RoutePathRecord& p : records.paths) {
        for (int64_t id : p.ids)
            out.U64(static_cast<uint64_t>(id));
    }
    return m_image;
}

int32_t RouteSearchBinary::Export(const AreaLookup* graph, const char* path)
{
    if (path == nullptr || Build(graph) == nullptr)
        return 0;
    std::string relative(path);
    if (const size_t at = relative.find(kResourcePrefix); at != std::string::npos)
        relative.erase(at, sizeof kResourcePrefix - 1);
    int32_t written = 0;
    for (const char* folder : kRouteExportFolders) {
        const std::string target = std::string(folder) + relative;
        qmgl::CFileOutputStream stream;
        if (!stream.Open(target.c_str(), 0, kRouteExportPriority, nullptr))
            continue;
        if (stream.Write(m_image, 0, m_size) == m_size)
            ++written;
        stream.Close();
    }
    FreeImage();
    return written;
}

}  // namespace Game::RouteSearch
