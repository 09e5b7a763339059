// The editable XML form of a route graph ("RouteSearchData"): a tool path.
// The attribute of a node's attribute value is spelt "attibute", as every
// file of this form spells it. A missing attribute reads as 0.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/route_search/area_lookup.h"
#include "game/route_search/character_routes.h"
#include "game/route_search/route_records.h"
#include "game/route_search/route_search_resource.h"
#include "game/route_search/route_tables.h"
#include "qmgl/core/file/stream/file_input_stream.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace Game::RouteSearch {
namespace {

constexpr const char kRouteXmlRoot[] = "RouteSearchData";
constexpr int32_t kRouteXmlPriority = 2;      // priority of the tool's file requests
constexpr uint64_t kRouteXmlReadChunk = 65536;  // bytes asked for per read
constexpr size_t kRouteXmlFormatBuffer = 1024;

int32_t XmlInt(const qmx::xml::CElement& e, const char* name)
{
    int32_t value = 0;
    if (const char* text = e.GetAttribute(name))
        std::sscanf(text, "%" SCNd32, &value);
    return value;
}

int64_t XmlInt64(const qmx::xml::CElement& e, const char* name)
{
    long long value = 0;
    if (const char* text = e.GetAttribute(name))
        std::sscanf(text, "%lld", &value);
    return value;
}

// Up to three numbers; those missing are 0.
void XmlFloat3(const qmx::xml::CElement& e, const char* name, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (const char* text = e.GetAttribute(name))
        std::sscanf(text, "%f %f %f", &out[0], &out[1], &out[2]);
}

void SetFloat3(qmx::xml::CElement& e, const char* name, float x, float y, float z)
{
    char buffer[kRouteXmlFormatBuffer];
    std::snprintf(buffer, sizeof buffer, "%f %f %f", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    e.SetAttribute(name, buffer);
}

void ReadPath(const qmx::xml::CElement& e, RoutePathRecord* path)
{
    path->id = XmlInt(e, "id");
    const int32_t num = XmlInt(e, "num");
    // "num" only caps the entries: the children decide how many are stored,
    // so a forged count allocates nothing beyond them.
    for (qmx::xml::CElement child = e.FirstChildElement("Node"); child && static_cast<int64_t>(path->ids.size()) < num;
         child = child.NextSiblingElement("Node"))
        path->ids.push_back(XmlInt64(child, "id"));
}

}  // namespace

bool RouteSearchResource::ReadXmlText(AreaLookup* graph, const char* text)
{
    if (graph == nullptr || text == nullptr)
        return false;
    qmx::xml::CDocument document;
    if (!document.IsUsable() || !document.Parse(text))
        return false;
    qmx::xml::CElement root = document.FirstChildElement();
    if (!root || std::string(root.GetName()) != kRouteXmlRoot)
        return false;
    RouteRecords records;
    for (qmx::xml::CElement e = root.FirstChildElement(); e; e = e.NextSiblingElement()) {
        const std::string name = e.GetName();
        if (name == "Node") {
            float p[3];
            XmlFloat3(e, "position", p);
            records.nodes.push_back({p[0], p[1], p[2], XmlInt(e, "floor"), XmlInt(e, "room"), XmlInt(e, "door"),
                                     XmlInt(e, "attibute"), XmlInt(e, "id")});
            // "%f" reads "nan" and "inf" too: refused as the image reader does.
            if (!RouteNodeIsFinite(records.nodes.back()))
                return false;
        } else if (name == "LinkPair") {
            records.links.push_back({XmlInt(e, "node1"), XmlInt(e, "node2"), XmlInt(e, "cost")});
        } else if (name == "AreaData") {
            RouteAreaRecord& area = records.areas.emplace_back();
            XmlFloat3(e, "min_pos", area.minPos);
            XmlFloat3(e, "length", area.length);
            XmlFloat3(e, "rotation", area.rotation);
            area.nodeId = XmlInt(e, "node_id");
        } else if (name == "CharPath") {
            ReadPath(e, &records.paths.emplace_back());
        }
    }
    graph->Load(records.GetTables());
    // The graph's nodes are new: no character may keep one of the old ones.
    ResetCharacterRoutes();
    PlacePlayerInGraph(*graph);
    return true;
}

bool RouteSearchResource::ReadXml(AreaLookup* graph, const char* path)
{
    if (graph == nullptr || path == nullptr)
        return false;
    qmgl::CFileInputStream stream;
    if (!stream.Open(path, 0, kRouteXmlPriority, nullptr))
        return false;
    std::vector<char> text;
    for (;;) {
        const size_t at = text.size();
        text.resize(at + kRouteXmlReadChunk);
        const uint64_t read = stream.Read(text.data(), at, kRouteXmlReadChunk);
        text.resize(at + read);
        if (read < kRouteXmlReadChunk)
            break;
    }
    stream.Close();
    text.push_back('\0');
    return ReadXmlText(graph, text.data());
}

bool RouteSearchResource::PrintXml(const AreaLookup* graph, std::vector<char>* text)
{
    if (graph == nullptr || text == nullptr)
        return false;
    qmx::xml::CDocument document;
    if (!document.IsUsable())
        return false;
    qmx::xml::CDeclaration declaration("1.0", "UTF-8", "yes");
    document.AppendDeclaration(declaration);
    qmx::xml::CElement root = document.AppendElement(kRouteXmlRoot);
    root.SetAttribute("version", "0.0");
    RouteRecords records;
    CollectLinkRecords(*graph, &records);
    CollectAreaRecords(*graph, &records);
    for (const RouteNode* node : graph->GetNodes()) {
        qmx::xml::CElement e = root.AppendElement("Node");
        SetFloat3(e, "position", node->position.x, node->position.y, node->position.z);
        e.SetAttribute("floor", node->floor);
        e.SetAttribute("room", node->room);
        e.SetAttribute("door", node->door);
        e.SetAttribute("attibute", node->attribute);
        e.SetAttribute("id", node->id);
    }
    for (const RouteLinkRecord& link : records.links) {
        qmx::xml::CElement e = root.AppendElement("LinkPair");
        e.SetAttribute("node1", link.node1);
        e.SetAttribute("node2", link.node2);
        e.SetAttribute("cost", link.cost);
    }
    for (const RouteAreaRecord& area : records.areas) {
        qmx::xml::CElement e = root.AppendElement("AreaData");
        SetFloat3(e, "min_pos", area.minPos[0], area.minPos[1], area.minPos[2]);
        SetFloat3(e, "length", area.length[0], area.length[1], area.length[2]);
        SetFloat3(e, "rotation", area.rotation[0], area.rotation[1], area.rotation[2]);
        e.SetAttribute("node_id", area.nodeId);
    }
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetText() + printer.GetLength());
    return true;
}

bool RouteSearchResource::WriteXml(const AreaLookup* graph, const char* path)
{
    std::vector<char> text;
    if (path == nullptr || !PrintXml(graph, &text))
        return false;
    qmgl::CFileOutputStream stream;
    if (!stream.Open(path, 0, kRouteXmlPriority, nullptr))
        return false;
    const bool written = stream.Write(text.data(), 0, text.size()) == text.size();
    stream.Close();
    return written;
}

}  // namespace Game::RouteSearch
