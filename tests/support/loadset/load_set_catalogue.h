// The load-set catalogue check: every file index of every row of a load-set
// row list must name a record of the content file table whose path has the
// directory and the extension of its position in the row's kind. Runs on
// the synthetic tables of the tests, and on the game's own rows and table
// when that content exists.
//
// Header-only, for the game's test program.
#pragma once
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "system/file/content_file_table.h"
#include "system/loadset/file_list_load_set.h"
#include "system/loadset/load_set_factory_table.h"

namespace testsupport {

// The directory (after "RES:/") and the path ending that a position holds.
struct LoadSetFileRule {
    const char* directory;
    const char* ending;
};


namespace catalogue_detail {


constexpr LoadSetFileRule kRtmBase[] = {{"rtm/", ".bin"},        {"rtm/", ".rtmscript"},
                                        {"rtm/", "_prg.rtmscrbin"}, {"rtm/", ".lad"},
                                        {"rtm/", "_col.rtmscript"}, {"rtm/", ".loadlist"}};
constexpr LoadSetFileRule kRtmEffpack[] = {{"rtm/", ".gepk"}};
constexpr LoadSetFileRule kRtmMotpack[] = {{"rtm/", "_Motion.motpack"}};
constexpr LoadSetFileRule kRtmObject[] = {{"character/", ".gmpk"}, {"effect/", ".gepk"}, {"character/", ".anmpk"}};
constexpr LoadSetFileRule kCommon[] = {
    {"stage/", ".gapk"}, {"effect/", ".gepk"}, {"texture/", ".g1t"}, {"boot/", ".dat"}, {"boot/", ".dat"}};
constexpr LoadSetFileRule kCharacter[] = {
    {"character/", ".gmpk"},  {"character/", ".gapk"}, {"character/", ".anmpk"},
    {"character/", ".anmscr"}, {"character/", ".campk"}, {"effect/", ".gepk"},
    {"character/", ".cltpk"}, {"sound/se/", ".sed"},   {"sound/se/", ".sed"}};
constexpr LoadSetFileRule kItem[] = {{"character/", ".gmpk"}, {"effect/", ".gepk"}, {"character/", ".mudd"}};
constexpr LoadSetFileRule kStage[] = {{"stage/", ".gmpk"}, {"stage/", ".gapk"}, {"stage/", ".sod"},
                                      {"stage/", ".cod"},  {"stage/", ".lad"},  {"stage/", ".wad"},
                                      {"stage/", ".rad"},  {"stage/", ".trd"},  {"stage/", ".campk"},
                                      {"effect/", ".gepk"}};
constexpr LoadSetFileRule kZone[] = {
    {"zone/", "_route.bin"}, {"area/", ".sad"}, {"zone/", "_ssu.bin"}, {"sound/se/", ".sed"}};
constexpr LoadSetFileRule kMission[] = {{"story/", ".spd"},      {"text/JPja/", ".fmsg"}, {"text/JPja/", ".fmsg"},
                                        {"text/JPja/", ".fmsg"}, {"text/JPja/", ".fmsg"}, {"sound/se/", ".sed"}};

struct KindRules {
    const LoadSetFileRule* rules;
    int32_t count;
};

template <size_t N>
constexpr KindRules Rules(const LoadSetFileRule (&rules)[N])
{
    return KindRules{rules, static_cast<int32_t>(N)};
}

inline KindRules RulesOf(System::LoadSetKind kind)
{
    switch (kind) {
    case System::LoadSetKind::kRtmBase:
        return Rules(kRtmBase);
    case System::LoadSetKind::kRtmEffpack:
        return Rules(kRtmEffpack);
    case System::LoadSetKind::kRtmMotpack:
        return Rules(kRtmMotpack);
    case System::LoadSetKind::kRtmObject:
        return Rules(kRtmObject);
    case System::LoadSetKind::kCommon:
        return Rules(kCommon);
    case System::LoadSetKind::kCharacter:
        return Rules(kCharacter);
    case System::LoadSetKind::kItem:
        return Rules(kItem);
    case System::LoadSetKind::kStage:
        return Rules(kStage);
    case System::LoadSetKind::kZone:
        return Rules(kZone);
    case System::LoadSetKind::kMission:
        return Rules(kMission);
    }
    return KindRules{nullptr, 0};
}

inline bool EndsWith(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

}  // namespace catalogue_detail

// The rule of a position of a kind, or null past the kind's file count or
// for a position that must stay empty (a zone's fifth file).
inline const LoadSetFileRule* GetLoadSetFileRule(System::LoadSetKind kind, int32_t position)
{
    const catalogue_detail::KindRules rules = catalogue_detail::RulesOf(kind);
    return position >= 0 && position < rules.count ? &rules.rules[position] : nullptr;
}

// Positions past a kind's file count are not read. One line per fault ("row 711 file 3: ..."); empty when every row holds.
inline std::vector<std::string> CheckLoadSetCatalogue(const System::LoadSetRow* rows,
                                                      const System::ContentFileTable& table)
{
    std::vector<std::string> faults;
    const System::LoadSetKindRange* ranges = System::GetLoadSetKindRanges();
    for (int32_t k = 0; k < System::kLoadSetKindCount; ++k) {
        const System::LoadSetKindRange& range = ranges[k];
        for (int32_t index = range.first; index < range.first + range.count; ++index) {
            for (int32_t position = 0; position < range.fileCount; ++position) {
                const int32_t file = rows[index].files[position];
                if (file == System::kAbsentFile)
                    continue;
                const std::string where =
                    "row " + std::to_string(index) + " file " + std::to_string(position + 1) + ": ";
                const LoadSetFileRule* rule = GetLoadSetFileRule(range.kind, position);
                if (rule == nullptr) {
                    faults.push_back(where + "the position holds no file");
                    continue;
                }
                if (file < 0 || static_cast<uint32_t>(file) >= table.count ||
                    !System::IsKnownContentRecord(table.records[file])) {
                    faults.push_back(where + "record " + std::to_string(file) + " is not in the table");
                    continue;
                }
                std::string_view path = table.records[file].path;
                if (path.substr(0, 5) == "RES:/")
                    path.remove_prefix(5);
                if (path.substr(0, std::strlen(rule->directory)) != rule->directory || !catalogue_detail::EndsWith(path, rule->ending))
                    faults.push_back(where + std::string(path) + " is not " + rule->directory + "..." + rule->ending);
            }
        }
    }
    return faults;
}

}  // namespace testsupport
