#include "support/game/route_image_writer.h"

#include <cstdio>
#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> RouteImageWriter::Build() const
{
    uint64_t entries = 0;
    for (const Path& p : paths)
        entries += p.ids.size();
    const uint64_t nodeTable = kHeaderSize;
    const uint64_t linkTable = nodeTable + 32 * nodes.size();
    const uint64_t areaTable = linkTable + 12 * links.size();
    const uint64_t directory = areaTable + 40 * areas.size();
    const uint64_t records = directory + 8 * paths.size();
    const uint64_t arrays = records + 16 * paths.size();
    const uint64_t size = arrays + 8 * entries;

    ByteWriter w;
    w.U32(0x54554F52).U32(0).U32(static_cast<uint32_t>(size)).U8(0).Fill(3);
    w.U64(nodeTable).U64(nodes.size()).U64(linkTable).U64(links.size());
    w.U64(areaTable).U64(areas.size()).U64(directory).U64(paths.size());
    for (const Node& n : nodes)
        w.F32(n.x).F32(n.y).F32(n.z).I32(n.floor).I32(n.room).I32(n.door).I32(n.attribute).I32(n.id);
    for (const Link& l : links)
        w.I32(l.node1).I32(l.node2).I32(l.cost);
    for (const Area& a : areas) {
        for (float v : a.minPos)
            w.F32(v);
        for (float v : a.length)
            w.F32(v);
        for (float v : a.rotation)
            w.F32(v);
        w.I32(a.nodeId);
    }
    for (size_t i = 0; i < paths.size(); ++i)
        w.U64(records + 16 * i);
    uint64_t at = arrays;
    for (const Path& p : paths) {
        w.U64(at).I32(static_cast<int32_t>(p.ids.size())).I32(p.id);
        at += 8 * p.ids.size();
    }
    for (const Path& p : paths) {
        for (int64_t id : p.ids)
            w.I64(id);
    }
    return w.Take();
}

std::string RouteImageWriter::Xml() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<RouteSearchData version=\"0.0\">\n";
    char line[512];
    for (const Node& n : nodes) {
        std::snprintf(line, sizeof line,
                      "  <Node position=\"%f %f %f\" floor=\"%d\" room=\"%d\" door=\"%d\" attibute=\"%d\" id=\"%d\" />\n",
                      static_cast<double>(n.x), static_cast<double>(n.y), static_cast<double>(n.z), n.floor, n.room,
                      n.door, n.attribute, n.id);
        text += line;
    }
    for (const Link& l : links) {
        std::snprintf(line, sizeof line, "  <LinkPair node1=\"%d\" node2=\"%d\" cost=\"%d\" />\n", l.node1, l.node2,
                      l.cost);
        text += line;
    }
    for (const Area& a : areas) {
        std::snprintf(line, sizeof line,
                      "  <AreaData min_pos=\"%f %f %f\" length=\"%f %f %f\" rotation=\"%f %f %f\" node_id=\"%d\" />\n",
                      static_cast<double>(a.minPos[0]), static_cast<double>(a.minPos[1]),
                      static_cast<double>(a.minPos[2]), static_cast<double>(a.length[0]),
                      static_cast<double>(a.length[1]), static_cast<double>(a.length[2]),
                      static_cast<double>(a.rotation[0]), static_cast<double>(a.rotation[1]),
                      static_cast<double>(a.rotation[2]), a.nodeId);
        text += line;
    }
    for (const Path& p : paths) {
        std::snprintf(line, sizeof line, "  <CharPath id=\"%d\" num=\"%zu\">\n", p.id, p.ids.size());
        text += line;
        for (int64_t id : p.ids) {
            std::snprintf(line, sizeof line, "    <Node id=\"%lld\" />\n", static_cast<long long>(id));
            text += line;
        }
        text += "  </CharPath>\n";
    }
    text += "</RouteSearchData>\n";
    return text;
}

void RouteImageWriter::Patch32(std::vector<uint8_t>* image, size_t at, uint32_t value)
{
    std::memcpy(image->data() + at, &value, sizeof value);
}

void RouteImageWriter::Patch64(std::vector<uint8_t>* image, size_t at, uint64_t value)
{
    std::memcpy(image->data() + at, &value, sizeof value);
}

uint64_t RouteImageWriter::Read64(const std::vector<uint8_t>& image, size_t at)
{
    uint64_t value = 0;
    std::memcpy(&value, image.data() + at, sizeof value);
    return value;
}

}  // namespace testsupport
