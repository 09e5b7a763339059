// Builds stage object files (".sod") for tests on the keyed-table and
// name-index writers: a root table whose row holds the model table, the
// instance table, the two name indexes, the instance map, the model count
// and the transforms, each present only when the fixture description asks for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SodModelRow {
    std::string name;  // empty: no name cell
    bool withRecord = true;
    int32_t firstInstance = 0;
    int32_t endInstance = 0;
    int32_t modelIndex = -1;
    bool withMarker = false;
    float markerKind = 0.0f;
    float markerSize[3] = {0.0f, 0.0f, 0.0f};
};

struct SodInstanceRow {
    std::string name;  // empty: not in the name index
    uint32_t entryIndex = 0;
    uint32_t modelRow = 0;
    uint32_t flags = 0;
    int32_t modelIndex = -1;
    bool withRecord = true;  // false: the row's record cell is empty
    // Where the instance stands, unturned and unscaled; without a place it
    // stands at x = its row's number.
    bool placed = false;
    float position[3] = {};
};

struct SodSpec {
    uint32_t magic = 0x31425053u;  // bytes "SPB1"
    std::vector<SodModelRow> models;
    std::vector<SodInstanceRow> instances;
    bool withInstanceTable = true;
    bool withTransforms = true;
    int32_t modelCount = 0;
    // Instance map; empty: one word per named instance, in order, giving
    // that instance's row.
    std::vector<uint32_t> instanceMap;
};

std::vector<uint8_t> BuildStageObjectFile(const SodSpec& spec);

}  // namespace testsupport
