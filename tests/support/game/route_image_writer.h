// Builds route-graph fixtures: compiled "ROUT" images from records (the
// header laid out as the reader expects, each field patchable afterwards)
// and the same graph as "RouteSearchData" XML text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class RouteImageWriter {
public:
    // Header fields, as byte positions in the image.
    static constexpr size_t kMagicField = 0;
    static constexpr size_t kSizeField = 8;
    static constexpr size_t kRelocatedField = 12;
    static constexpr size_t kNodeOffsetField = 16;
    static constexpr size_t kNodeCountField = 24;
    static constexpr size_t kLinkOffsetField = 32;
    static constexpr size_t kLinkCountField = 40;
    static constexpr size_t kAreaOffsetField = 48;
    static constexpr size_t kAreaCountField = 56;
    static constexpr size_t kPathOffsetField = 64;
    static constexpr size_t kPathCountField = 72;
    static constexpr size_t kHeaderSize = 80;

    struct Node {
        float x, y, z;
        int32_t floor, room, door, attribute, id;
    };
    struct Link {
        int32_t node1, node2, cost;
    };
    struct Area {
        float minPos[3], length[3], rotation[3];
        int32_t nodeId;
    };
    struct Path {
        int32_t id;
        std::vector<int64_t> ids;
    };

    RouteImageWriter& AddNode(const Node& node)
    {
        nodes.push_back(node);
        return *this;
    }
    RouteImageWriter& AddLink(int32_t node1, int32_t node2, int32_t cost)
    {
        links.push_back({node1, node2, cost});
        return *this;
    }
    RouteImageWriter& AddArea(const Area& area)
    {
        areas.push_back(area);
        return *this;
    }
    RouteImageWriter& AddPath(int32_t id, std::vector<int64_t> ids)
    {
        paths.push_back({id, std::move(ids)});
        return *this;
    }

    // The image: header, node, link and area tables, path directory, path
    // records and id arrays, packed in that order.
    std::vector<uint8_t> Build() const;
    // The graph as XML; paths become "CharPath" elements whose "num" is the
    // entry count.
    std::string Xml() const;

    // Field patches of a built image.
    static void Patch32(std::vector<uint8_t>* image, size_t at, uint32_t value);
    static void Patch64(std::vector<uint8_t>* image, size_t at, uint64_t value);
    static uint64_t Read64(const std::vector<uint8_t>& image, size_t at);

    std::vector<Node> nodes;
    std::vector<Link> links;
    std::vector<Area> areas;
    std::vector<Path> paths;
};

}  // namespace testsupport
