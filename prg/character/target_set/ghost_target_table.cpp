// The ghost target table, written in the notation its designers use, and
// read once into constant rows:
//   parts:   "index:joint weight [a angle] [o(x,y,z)] [f(x,y,z)]; ..."
//            (usual values: angle pi, offset 0, facing (0,0,1); angles may
//            be written pi, pi/N or 2pi)
//   layouts: "number: part, part*, part* A289, part B278 | number: ..."
//            (* primary, A reaction code, B alternative reaction code)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "character/target_set/ghost_target_data.h"
#include "qmgl/core/math/trig.h"

namespace Game::Battle {
namespace {

using Math::kPi;

struct RowText {
    int32_t kind;
    const char* parts;
    const char* layouts;
};

// clang-format off
constexpr RowText kRowTexts[] = {
    {28, "0:12 1 o(0,3,0); 1:21 0.4; 2:22 0.4; 3:17 0.5; 4:18 0.5; 5:10 0.7; 6:12 1 o(0,3,0); 7:21 0.3; 8:22 0.3; "
         "9:17 0.3; 10:18 0.3; 11:10 0.3; 12:12 0 a 0 o(0,3,0)", "0: 12 | 1: 0*, 1, 2"},
    {29, "0:12 1 a pi/2 o(0,3,0); 1:21 0.4 a pi/2; 2:22 0.4 a pi/2; 3:17 0.5 a pi/2; 4:18 0.5 a pi/2; "
         "5:10 0.7 a pi/2; 6:12 1 a pi/2 o(0,3,0); 7:21 0.3 a pi/2; 8:22 0.3 a pi/2; 9:17 0.3 a pi/2; "
         "10:18 0.3 a pi/2; 11:10 0.3 a pi/2; 12:12 0 a 0 o(0,3,0)", "0: 12 | 1: 0*, 1, 2"},
    {30, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.4; 4:18 0.4; 5:21 0.4; 6:22 0.4",
         "0: 0*, 1, 2 | 1: 0, 1, 2, 3, 4, 5, 6 | 2: 5, 6"},
    {31, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:5 0.3; 4:6 0.3; 5:21 0.3; 6:22 0.3",
         "0: 0*, 1, 5 | 1: 0, 1, 2, 3, 4, 5, 6 | 2: 5, 6"},
    {32, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.3; 4:18 0.3; 5:21 0.3; 6:22 0.3",
         "0: 0*, 1, 5 | 1: 0, 1, 2, 3, 4, 5, 6 | 2: 5, 6"},
    {33, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.3; 4:18 0.3; 5:6 0.3; 6:22 0.3",
         "0: 0*, 1, 5 | 1: 0, 1, 2, 3, 4, 5, 6 | 2: 5, 6"},
    {34, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:3 0.3; 4:4 0.3; 5:5 0.3; 6:6 0.3",
         "0: 0*, 1, 5 | 1: 0, 2, 3, 4, 5, 6 | 2: 5, 6"},
    {35, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.3; 4:18 0.3; 5:5 0.3; 6:6 0.3",
         "0: 0*, 1, 2, 3, 4 | 1: 0*, 1 | 2: 0, 1, 3, 4, 5, 6"},
    {36, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:21 0.8 o(0,0,40); 4:22 0.8 o(0,0,40); "
         "5:5 0.3; 6:6 0.3",
         "0: 0*, 1, 3* B278 | 1: 0*, 1 | 2: 0*, 1, 3* B278 | 3: 0*, 1, 3* B278, 4* B40 | 4: 0, 1, 3, 4, 5, 6"},
    {37, "0:12 1 o(0,3,0); 1:5 0.3; 2:6 0.3; 3:22 1 o(0,0,70)", "0: 0, 3* | 1: 0, 1, 2, 3* | 2: 0, 1, 2"},
    {38, "0:12 1.2 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 2 a 2.5307 o(0,0,-40) f(0,-1,-1); "
         "3:10 1.5 a 2.5307 o(0,0,-40) f(0,-1,-1); 4:5 0.4; 5:6 0.4; 6:21 0.4; 7:22 0.4",
         "0: 0, 2* B238 | 1: 0 | 2: 0*, 6, 7 | 3: 0*, 3* B238, 6, 7"},
    {39, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 1 a pi/2; 3:21 0.5 a pi/2; 4:22 0.5 a pi/2; "
         "5:5 0.4; 6:6 0.4", "0: 0*, 5, 6"},
    {40, "0:12 1 o(0,3,0); 1:5 0.4; 2:6 0.4; 3:22 0.4 a 2pi", "0: 0*, 1, 2 | 1: 3* B392 | 2: 0"},
    {42, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 1; 3:12 1 a 1.3963 o(0,3,0); 4:21 0.5 a 1.3963; "
         "5:22 0.5 a 1.3963; 6:5 0.4 a 1.3963; 7:6 0.4 a 1.3963", "0: 0*, 1 | 1: 3, 4, 5, 6, 7"},
    {43, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 1; 3:12 1 a 1.3963 o(0,3,0); 4:21 0.5 a 1.3963; "
         "5:22 0.5 a 1.3963; 6:5 0.4 a 1.3963; 7:6 0.4 a 1.3963", "0: 0*, 1 | 1: 3, 4, 5, 6, 7"},
    {44, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 1; 3:12 1 a 1.3963 o(0,3,0); 4:21 0.5 a 1.3963; "
         "5:22 0.5 a 1.3963; 6:5 0.4 a 1.3963; 7:6 0.4 a 1.3963", "0: 0*, 1 | 1: 3, 4, 5, 6, 7"},
    {45, "0:12 1 o(0,3,0); 1:10 0.8; 2:21 0.4; 3:22 0.4; 4:12 0.8 a pi/3 o(0,3,0); 5:10 0.8 a pi/3; "
         "6:21 0.4 a pi/3; 7:22 0.4 a pi/3; 8:7 0.4 a pi/3; 9:8 0.4 a pi/3",
         "0: 0*, 1, 2, 3 | 1: 4*, 5, 6, 7 | 2: 4*, 5, 6, 7, 8, 9"},
    {46, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.3; 4:18 0.3; 5:21 0.3; 6:22 0.3",
         "0: 0*, 1, 5, 6"},
    {47, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:17 0.3; 4:18 0.3; 5:21 0.3; 6:22 0.3",
         "0: 0*, 1, 5, 6"},
    {48, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:502 0.7 a pi/2; 3:21 0.5; 4:22 0.5; 5:7 0.5 a pi/3; "
         "6:8 0.5 a pi/3", "0: 0*, 1, 2 | 1: 0*, 1, 3, 4, 5, 6"},
    {49, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:502 0.7 a pi/2; 3:21 0.5; 4:22 0.5; 5:7 0.5 a pi/3; "
         "6:8 0.5 a pi/3", "0: 0*, 1, 2 | 1: 0*, 1, 3, 4, 5, 6"},
    {50, "0:12 1 o(0,3,0); 1:10 0.8; 2:5 0.4; 3:6 0.4; 4:21 0.4; 5:22 0.4; 6:23 0.4; 7:24 0.4",
         "0: 0*, 2, 3 | 1: 0, 6, 7"},
    {51, "0:12 1 o(0,3,0); 1:10 0.8; 2:5 0.4; 3:6 0.4; 4:21 0.4; 5:22 0.4",
         "0: 0*, 4, 5 | 1: 0*, 2, 3 | 2: 0, 2, 3, 4, 5"},
    {52, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.8; 3:21 0.3; 4:22 0.3; 5:5 0.3; 6:6 0.3; "
         "7:504 0.3; 8:503 0.7 o(0,-0.5,0)", "0: 0*, 1, 5, 6, 8* B402 | 1: 0*, 1, 2, 5, 6"},
    {53, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:10 0.7; 3:17 0.3; 4:18 0.3; 5:5 0.3; 6:6 0.3; "
         "7:502 1; 8:10 0.8 a pi/4 o(-10,20,-20) f(0,0,-1)",
         "0: 0*, 1, 5, 6, 8* B66 | 1: 0, 1, 5, 6, 7* | 2: 0*, 1, 5, 6"},
    {54, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:17 0.4 a pi/2; 3:18 0.4 a pi/2; 4:5 0.4; 5:6 0.4; "
         "6:10 0.8 o(0,3,0); 7:21 0.5 o(0,3,0); 8:22 0.5 o(0,3,0)", "0: 0*, 1 | 1: 0*, 1, 4, 5, 6, 7, 8"},
    {55, "0:12 1 o(0,3,0); 1:9 0.8 a pi/2 o(10,0,0) f(0,0,-1); 2:10 0.8 a pi/2 o(-10,0,0) f(0,0,-1); 3:5 0.3; "
         "4:6 0.3", "0: 0, 3, 4 | 1: 0, 1*, 2*, 3, 4"},
    {56, "0:12 0.8 o(0,3,0); 1:12 0 a 0 o(0,3,0) f(0,0,-1); 2:21 0.3; 3:22 0.3; 4:11 0.5 o(12,-5,14); 5:21 0.3; "
         "6:22 0.3; 7:5 0.3; 8:6 0.3; 9:12 0.2 o(0,3,0); 10:22 0.4",
         "0: 0*, 1, 2, 3 | 1: 4* B142, 5, 6, 7, 8 | 2: 10* B142 | 3: 10* B142"},
    {57, "0:12 1 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1); 2:2 0.7; 3:7 0.4; 4:8 0.4; 5:21 0.3; 6:22 0.3; "
         "7:12 0.8; 8:21 0.4", "0: 0*, 1, 5, 6 | 1: 2, 3, 4, 7, 8* B142 | 2: 8* B142 | 3: 0* B142"},
    {58, "0:12 1 o(0,3,0); 1:10 1 a pi/2; 2:21 0.4; 3:22 0.4", "0: 0* | 1: 0*, 2, 3"},
    {59, "0:12 1 o(0,3,0); 1:10 1 a pi/2; 2:21 0.4; 3:22 0.4", "0: 0* | 1: 0*, 2, 3"},
    {60, "0:12 0.9 o(0,3,0); 1:12 1 a 0 o(0,3,0) f(0,0,-1)", "0: 0*, 1"},
    {62, "0:12 0.7 o(0,3,0); 1:12 0.7 a 0 o(0,3,0) f(0,0,-1); 2:10 0.5; 3:21 0.3; 4:22 0.3; 5:17 0.3; 6:18 0.3; "
         "7:5 0.3; 8:6 0.3", "0: 0*, 1, 2 | 1: 0*, 1, 2, 3, 4, 5, 6, 7, 8"},
    {63, "0:12 0.7 o(0,3,0); 1:12 0.7 a 0 o(0,3,0) f(0,0,-1); 2:10 0.5; 3:21 0.3; 4:22 0.3; 5:17 0.3; 6:18 0.3; "
         "7:5 0.3; 8:6 0.3", "0: 0*, 1, 2 | 1: 0*, 1, 2, 3, 4, 5, 6, 7, 8"},
    {64, "0:12 0.7 o(0,3,0); 1:12 0.7 a 0 o(0,3,0) f(0,0,-1); 2:10 0.5; 3:21 0.3; 4:22 0.3; 5:17 0.3; 6:18 0.3; "
         "7:5 0.3; 8:6 0.3", "0: 0*, 1, 2 | 1: 0*, 1, 2, 3, 4, 5, 6, 7, 8"},
    {65, "0:12 1 o(0,3,0)", "0: 0"},
    {66, "0:12 1 o(0,3,0)", "0: 0"},
    {67, "0:12 0.5 a pi/4 o(0,3,0) f(-1,0,1); 1:10 0.5; 2:5 0.5; 3:6 0.5; 4:21 0.5 o(0,0,70); 5:12 0.5 o(0,3,0)",
         "0: 0*, 1, 2, 3, 4 | 1: 5*"},
    {68, "0:12 1 o(0,3,0); 1:10 0.8; 2:5 0.4; 3:6 0.4; 4:21 0.4; 5:22 0.4", "0: 0*, 1 | 1: 0*, 1"},
    {69, "0:12 1 o(0,3,0); 1:5 0.3; 2:6 0.3; 3:21 0.3; 4:22 0.3", "0: 0* | 1: 0 | 2: 0* | 3: 0* | 4: 0*"},
    {70, "0:12 0.8 o(0,3,0); 1:12 0 a 0 o(0,3,0) f(0,0,-1); 2:10 0.2; 3:5 0.5; 4:6 0.5; 5:21 0.5; 6:22 0.5; "
         "7:12 5", "0: 0* | 1: 7* B295, 2, 3, 4, 5, 6"},
    {73, "0:12 1 o(0,3,0)", "0: 0* A289"},
    {74, "0:0 1 o(-5,187,50)", "0: 0"},
};
constexpr RowText kDefaultRowText = {
    0, "0:12 1 o(0,3,0); 1:12 0.8 o(0,3,0); 2:10 0.8; 3:5 0.3; 4:6 0.3; 5:1 0.5 o(0,1000,0); 6:20 1",
    "0: 0* | 1: 0 | 2: 1, 2, 3, 4 | 3: 5 | 4: 6"};
// clang-format on
constexpr size_t kRowCount = sizeof kRowTexts / sizeof kRowTexts[0];

// The table, read once and never changed afterwards.
struct BuiltRow {
    std::vector<TargetPart> parts;
    std::vector<std::vector<TargetLayoutEntry>> entries;
    std::vector<TargetLayout> layouts;
    GhostTargetRow row;
};

float ReadAngle(const std::string& t)
{
    if (t == "pi")
        return kPi;
    if (t == "2pi")
        return 2.0f * kPi;
    if (t.rfind("pi/", 0) == 0)
        return kPi / std::strtof(t.c_str() + 3, nullptr);
    return std::strtof(t.c_str(), nullptr);
}

Math::Vector4 ReadTriple(const std::string& t)
{
    Math::Vector4 v;
    std::sscanf(t.c_str() + 2, "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == separator) {
            out.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return out;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& w : Split(text, ' '))
        if (!w.empty())
            out.push_back(w);
    return out;
}

void BuildRow(const RowText& text, BuiltRow* built)
{
    for (const std::string& partText : Split(text.parts, ';')) {
        const std::string body = partText.substr(partText.find(':') + 1);
        const std::vector<std::string> w = Words(body);
        TargetPart part{std::atoi(w[0].c_str()), std::strtof(w[1].c_str(), nullptr), kPi, {}, {0, 0, 1, 0}};
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "a")
                part.viewHalfAngle = ReadAngle(w[++i]);
            else if (w[i][0] == 'o')
                part.offset = ReadTriple(w[i]);
            else if (w[i][0] == 'f')
                part.facing = ReadTriple(w[i]);
        }
        built->parts.push_back(part);
    }
    for (const std::string& layoutText : Split(text.layouts, '|')) {
        std::vector<TargetLayoutEntry>& entries = built->entries.emplace_back();
        for (const std::string& entryText : Split(layoutText.substr(layoutText.find(':') + 1), ',')) {
            const std::vector<std::string> w = Words(entryText);
            TargetLayoutEntry entry{std::atoi(w[0].c_str()), 0, -1, -1};
            entry.primary = w[0].find('*') != std::string::npos ? 1 : 0;
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i][0] == 'A')
                    entry.reactionCode = std::atoi(w[i].c_str() + 1);
                else if (w[i][0] == 'B')
                    entry.altReactionCode = std::atoi(w[i].c_str() + 1);
            }
            entries.push_back(entry);
        }
    }
    for (const std::vector<TargetLayoutEntry>& entries : built->entries)
        built->layouts.push_back({entries.data(), static_cast<int32_t>(entries.size())});
    built->row = {text.kind, built->layouts.data(), static_cast<int32_t>(built->layouts.size()), built->parts.data(),
                  static_cast<int32_t>(built->parts.size())};
}

const std::vector<BuiltRow>& Table()
{
    // The last row is the default row.
    static const std::vector<BuiltRow> table = [] {
        std::vector<BuiltRow> rows(kRowCount + 1);
        for (size_t i = 0; i < kRowCount; ++i)
            BuildRow(kRowTexts[i], &rows[i]);
        BuildRow(kDefaultRowText, &rows[kRowCount]);
        return rows;
    }();
    return table;
}

}  // namespace

GhostTargetData* GhostTargetData::GetInstance()
{
    return System::SingletonPtr<GhostTargetData>::GetInstance();
}

const GhostTargetRow* GhostTargetData::FindRow(int32_t kind) const
{
    for (size_t i = 0; i < kRowCount; ++i) {
        if (Table()[i].row.kind == kind)
            return &Table()[i].row;
    }
    return GetDefaultRow();
}

const GhostTargetRow* GhostTargetData::GetDefaultRow() const
{
    return &Table()[kRowCount].row;
}

}  // namespace Game::Battle
