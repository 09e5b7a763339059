#include "qmgl/effect/particle/particle_type_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "support/effect/fake_particle_types.h"

namespace {

using qmgl::ParticleTypeOperation;
using qmgl::ParticleTypeTable;

// Which rows hold their own body in each column ("-": type 0's, "=n": type
// n's), for types 1-14, as the table is meant to be.
const char* const kOverrides[][2] = {
    {"0", "- own own own own own own own own own =10 own own own"},
    {"1", "own own own own =4 own own own own own own own own own"},
    {"2", "- - own own own own - own own own =10 - - -"},
    {"3", "- own own own own own own own own own =10 own own own"},
    {"4", "own own own own =4 own own own own own =10 own own own"},
    {"5", "- - own - - - - own - own =10 - - -"},
    {"6", "- - own - - - - =3 - own =10 own own -"},
    {"7-8", "- - own - - - - own - - - - - -"},
    {"9", "- - own - - - - =3 - - - - - -"},
    {"10", "- - own own own =4 own =3 own own =10 own own =7"},
    {"11", "- - own own =4 own - own own own =10 own own -"},
    {"12-14", "- - own - - - - =3 - own =10 - - -"},
    {"15-16", "- - own - - - - own - own =10 - - -"},
    {"17", "- - own - - - - own - - - - - -"},
    {"18", "- - - own own own - - own - - - - -"},
    {"19", "- - own - - - - =3 - own =10 own own -"},
    {"20", "- - own - - - own own - - - - - =7"},
    {"21", "- - own - - - own =3 - - - - - =7"},
    {"22-25", "- - own - - - - =3 - - - - - -"},
    {"26-31", "- - - - - - - - - own =10 - - -"},
    {"32", "- - own - - - - =3 - - - own own -"},
    {"33-35", "- - own - - - - =3 - - - - - -"},
    {"36-37", "- - own - - - - =3 - own =10 - - -"},
};

std::map<int, std::vector<std::string>> OverrideTable()
{
    std::map<int, std::vector<std::string>> table;
    for (const auto& row : kOverrides) {
        const std::string slots = row[0];
        int first = 0, last = 0;
        const size_t dash = slots.find('-');
        first = std::stoi(slots.substr(0, dash));
        last = dash == std::string::npos ? first : std::stoi(slots.substr(dash + 1));
        std::istringstream cells(row[1]);
        std::vector<std::string> values;
        for (std::string cell; cells >> cell;)
            values.push_back(cell);
        for (int slot = first; slot <= last; ++slot)
            table[slot] = values;
    }
    return table;
}

TEST(ParticleTypeTableTest, EveryRowFollowsTheOverrideTable)
{
    const auto table = OverrideTable();
    ASSERT_EQ(table.size(), 38u);
    for (int slot = 0; slot < qmgl::kParticleTypeOperationCount; ++slot) {
        const std::vector<std::string>& cells = table.at(slot);
        ASSERT_EQ(cells.size(), 14u) << slot;
        ASSERT_NE(ParticleTypeTable[0][slot], nullptr) << "slot " << slot;
        std::set<ParticleTypeOperation> own = {ParticleTypeTable[0][slot]};
        for (int type = 1; type < qmgl::kParticleTypeCount; ++type) {
            const std::string& cell = cells[type - 1];
            const ParticleTypeOperation entry = ParticleTypeTable[type][slot];
            const std::string where = "type " + std::to_string(type) + " slot " + std::to_string(slot);
            if (cell == "-") {
                EXPECT_EQ(entry, ParticleTypeTable[0][slot]) << where;
            } else if (cell == "own") {
                EXPECT_TRUE(own.insert(entry).second) << where << " shares a body it should own";
            } else {
                const int from = std::stoi(cell.substr(1));
                EXPECT_EQ(entry, ParticleTypeTable[from][slot]) << where << " should be type " << from << "'s";
            }
        }
    }
}

TEST(ParticleTypeTableTest, VerticesPerParticleByType)
{
    const uint32_t expected[qmgl::kParticleTypeCount] = {4, 4, 4, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 2};
    for (int type = 0; type < qmgl::kParticleTypeCount; ++type) {
        if (type >= 4 && type <= 6)
            continue;  // from the trail settings of the emitter
        qmgl::CParticleEmitter emitter = testsupport::EmitterHead(type);
        auto vertices = reinterpret_cast<qmgl::particle_columns::VerticesPerParticle>(
            qmgl::FindParticleTypeOperation(&emitter, 10));
        EXPECT_EQ(vertices(&emitter), expected[type]) << "type " << type;
    }
}

TEST(ParticleTypeTableTest, ColourBlocksByType)
{
    uint8_t params[64] = {};
    // The GPU sub-particle types keep no colour on the CPU.
    qmgl::CParticleEmitter type10 = testsupport::EmitterHead(10);
    auto colour = reinterpret_cast<qmgl::particle_columns::GetColour>(ParticleTypeTable[10][11]);
    EXPECT_EQ(colour(&type10, params), nullptr);
    // Type 3's colour is null and type 8's the parameter block's byte 48;
    // type 0's is byte 48 too.
    qmgl::CParticleEmitter type3 = testsupport::EmitterHead(3);
    EXPECT_EQ(reinterpret_cast<qmgl::particle_columns::GetColour>(ParticleTypeTable[3][11])(&type3, params), nullptr);
    qmgl::CParticleEmitter type8 = testsupport::EmitterHead(8);
    EXPECT_EQ(reinterpret_cast<qmgl::particle_columns::GetColour>(ParticleTypeTable[8][11])(&type8, params),
              params + 48);
    qmgl::CParticleEmitter type0 = testsupport::EmitterHead(0);
    auto colour0 = reinterpret_cast<qmgl::particle_columns::GetColour>(ParticleTypeTable[0][11]);
    EXPECT_EQ(colour0(&type0, params), params + 48);
}

}  // namespace
