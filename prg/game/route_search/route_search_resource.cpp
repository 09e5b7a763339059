#include "game/route_search/route_search_resource.h"

namespace Game::RouteSearch {

void RouteSearchResource::Parse()
{
    if (image == nullptr || !TakeImage() || !ParseImage(image, size))
        FreeImage();
}

bool RouteSearchResource::ParseImage(const uint8_t* bytes, uint64_t byteCount)
{
    m_valid = false;
    m_tables = RouteTables();
    m_paths.clear();
    const int64_t pathCount = ReadRoutePathCount(bytes, byteCount);
    if (pathCount < 0)
        return false;
    m_paths.resize(static_cast<size_t>(pathCount));
    m_valid = ReadRouteImage(bytes, byteCount, &m_tables, m_paths.data(), m_paths.size());
    if (!m_valid)
        m_paths.clear();
    return m_valid;
}

}  // namespace Game::RouteSearch
