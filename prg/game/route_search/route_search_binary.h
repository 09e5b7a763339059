// Game::RouteSearch::RouteSearchBinary: writes a graph as a compiled route
// image (route_tables.h) from its own allocator, and exports it to the three
// platform folders (a tool path; the game only reads images).
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Game::RouteSearch {

class AreaLookup;

class RouteSearchBinary {
public:
    explicit RouteSearchBinary(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    virtual ~RouteSearchBinary();
    RouteSearchBinary(const RouteSearchBinary&) = delete;
    RouteSearchBinary& operator=(const RouteSearchBinary&) = delete;

    // A new image of the graph (replacing the one held), null for no graph
    // or no memory. The image is the object's until the next Build or its end.
    const uint8_t* Build(const AreaLookup* graph);
    uint64_t GetSize() const { return m_size; }

    // Builds and writes the image to "DX11_data/binary", "PlatformB_data/binary"
    // and "PlatformC_data/binary" followed by `path` without its first
    // "RES:"; a file that cannot be opened is skipped. Returns the number of
    // files written; the image is freed afterwards.
    int32_t Export(const AreaLookup* graph, const char* path);

private:
    void FreeImage();

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_image = nullptr;
    uint64_t m_size = 0;
};

}  // namespace Game::RouteSearch
