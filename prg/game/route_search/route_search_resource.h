// Game::RouteSearch::RouteSearchResource: a zone's compiled route file
// ("<zone>_route.bin"). The set-up step checks the image (route_tables.h)
// and keeps it; GetTables then answers the view a graph loads from, or null
// while the file is not loaded or when it is no valid route image.
//
// ReadXml and WriteXml are the tool paths over the editable XML form
// ("RouteSearchData"); no game flow calls them.
//
// Thread rules: made by the zone load set, set up on the update side, read
// on the update thread.
#pragma once
#include <cstdint>
#include <vector>

#include "game/route_search/route_lists.h"
#include "game/route_search/route_tables.h"
#include "system/resource/file/file_backed_resource.h"

namespace Game::RouteSearch {

class AreaLookup;

class RouteSearchResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using FileBackedResource<System::NonGraphicsResource>::FileBackedResource;

    // The set-up step: checks the image; a rejected image is freed.
    void Parse() override;
    void Relocate() { Parse(); }
    // Checks `bytes` (kept by the caller while the tables are used) as an image.
    bool ParseImage(const uint8_t* bytes, uint64_t byteCount);

    const RouteTables* GetTables() const { return m_valid ? &m_tables : nullptr; }

    // Reads an XML file into the graph (nothing changes when the file cannot
    // be read or is no route data). Character paths are read, then the route
    // fields of every character are reset and the player's current node
    // found again. False when the graph was left as it was.
    static bool ReadXml(AreaLookup* graph, const char* path);
    static bool ReadXmlText(AreaLookup* graph, const char* text);
    // Writes the graph's nodes, links and areas (never its paths).
    static bool WriteXml(const AreaLookup* graph, const char* path);
    static bool PrintXml(const AreaLookup* graph, std::vector<char>* text);

private:
    RouteTables m_tables;
    GameList<RoutePathView> m_paths;
    bool m_valid = false;
};

}  // namespace Game::RouteSearch
