// The seeds of the route image and route XML fuzz targets are made by the
// route image writer.
#include <gtest/gtest.h>

#include <string>

#include "support/game/route_image_writer.h"
#include "support/seed_corpus.h"

namespace {

testsupport::RouteImageWriter SeedGraph()
{
    testsupport::RouteImageWriter w;
    w.AddNode({0, 0, 0, 1, 1100005, 2, 0, 10}).AddNode({3, 4, 0, 1, 1100006, 3, 0, 11});
    w.AddNode({10, 0, 0, 2, 1200001, -1, 0, 12});
    w.AddLink(10, 11, -1).AddLink(11, 12, 40);
    w.AddArea({{-1, -1, -1}, {2, 2, 2}, {0, 0.5f, 0}, 11});
    w.AddPath(4, {12, 10}).AddPath(5, {});
    return w;
}

std::vector<uint8_t> CorpusBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(RouteSearchCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::RouteImageWriter nodesOnly;
    nodesOnly.AddNode({1, 2, 3, 0, 0, 0, 0, 0});
    testsupport::CheckOrWriteSeedCorpus("route_image",
                                        {{"graph.bin", SeedGraph().Build()}, {"nodes_only.bin", nodesOnly.Build()}});
    testsupport::CheckOrWriteSeedCorpus("route_xml", {{"graph.xml", CorpusBytes(SeedGraph().Xml())},
                                                      {"empty.xml", CorpusBytes("<RouteSearchData version=\"0.0\"/>")}});
}

}  // namespace
