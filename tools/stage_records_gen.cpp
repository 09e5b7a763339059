// Writes prg/game/stage/stage_records.cpp: the static object record arrays of the
// stages, one per stage id, from the row list prg/stage/stage_records.list.
// Each record's slot and chain word are chosen here so that the array is
// the open hash table the object table searches (stage_object_table.h):
// every bucket that holds a key has one of its keys in its own slot, which
// heads the bucket's chain; the bucket's other keys fill the free slots, in
// list order, linked from the head.
//   stage_records_gen LIST OUTPUT        writes the source file
//   stage_records_gen --check LIST FILE  exits 1 when FILE differs from it
// CTest runs the check against the checked-in file.
//
// A list line: the stage id, the instance name and the key's words (hex),
// separated by tabs, and optionally, after one more tab, the name of the
// record's handle: a constant of namespace Stage holding the record's
// address, for the code that names the object (declared by hand in
// game/stage/stage_object_handles.h). '#' starts a comment line. A key has 3
// to 8 words, its first word's top five bits hold the word count and its
// last word is the stage id; names are unique within a stage, handles
// within the list.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qmx/math/murmur_hash.h"

namespace {

struct Row {
    std::string name;
    std::vector<uint32_t> key;
    std::string handle;  // empty: none
};

bool IsIdentifier(const std::string& text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0)
        return false;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_')
            return false;
    return true;
}

constexpr uint32_t kChainHead = 0x80000000u;
constexpr uint32_t kChainEnd = 0x7FFFFFFFu;

bool Fail(int line, const std::string& what)
{
    std::fprintf(stderr, "stage_records.list:%d: %s\n", line, what.c_str());
    return false;
}

bool ReadList(const char* path, std::map<uint32_t, std::vector<Row>>& stages)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    std::map<uint32_t, std::set<std::string>> names;
    std::set<std::string> handles;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        std::string id, name, words;
        if (!std::getline(fields, id, '\t') || !std::getline(fields, name, '\t') || !std::getline(fields, words))
            return Fail(line, "expected: id, name, key words");
        Row row;
        row.name = name;
        const size_t tab = words.find('\t');
        if (tab != std::string::npos) {
            row.handle = words.substr(tab + 1);
            words.resize(tab);
            if (!IsIdentifier(row.handle))
                return Fail(line, "a handle is a C++ identifier");
            if (!handles.insert(row.handle).second)
                return Fail(line, "handle repeated");
        }
        std::istringstream wordStream(words);
        std::string word;
        while (wordStream >> word)
            row.key.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        const uint32_t stage = static_cast<uint32_t>(std::stoul(id));
        if (row.key.size() < 3 || row.key.size() > 8)
            return Fail(line, "a key has 3 to 8 words");
        if ((row.key[0] >> 27) != row.key.size())
            return Fail(line, "the first word's top five bits must hold the word count");
        if (row.key.back() != stage)
            return Fail(line, "the key's last word must be the stage id");
        if (name.rfind("set-SOBJ-", 0) != 0 && name.rfind("SOBJ-", 0) != 0)
            return Fail(line, "names begin with set-SOBJ- or SOBJ-");
        if (!names[stage].insert(name).second)
            return Fail(line, "name repeated within its stage");
        stages[stage].push_back(row);
    }
    return true;
}

struct Placed {
    const Row* row = nullptr;
    uint32_t chain = kChainEnd;
};

// The records of one stage in slot order with their chain words.
std::vector<Placed> Place(const std::vector<Row>& rows)
{
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::vector<Placed> slots(n);
    std::vector<std::vector<const Row*>> buckets(n);
    for (const Row& row : rows) {
        const uint32_t words = static_cast<uint32_t>(row.key.size());
        const uint32_t hash = qmx::math::MurmurHash2Words(row.key.data(), words, words ^ qmx::math::kMurmurHashSeed);
        buckets[hash % n].push_back(&row);
    }
    for (uint32_t b = 0; b < n; ++b)
        if (!buckets[b].empty())
            slots[b] = {buckets[b][0], kChainHead | kChainEnd};
    uint32_t free = 0;
    for (uint32_t b = 0; b < n; ++b) {
        uint32_t* link = nullptr;  // the chain word that names the next member
        for (size_t m = 1; m < buckets[b].size(); ++m) {
            while (slots[free].row != nullptr)
                ++free;
            slots[free] = {buckets[b][m], kChainEnd};
            if (link == nullptr)
                slots[b].chain = kChainHead | free;
            else
                *link = free;
            link = &slots[free].chain;
        }
    }
    return slots;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08Xu", value);
    return buffer;
}

std::string Source(const std::map<uint32_t, std::vector<Row>>& stages)
{
    std::ostringstream out;
    out << "// Generated by tools/stage_records_gen from stage_records.list: edit the\n"
           "// list and run the generator, never this file.\n"
           "#include \"game/stage/stage_records.h\"\n\n"
           "#include \"game/stage/stage_object.h\"\n"
           "#include \"game/stage/stage_object_handles.h\"\n\n"
           "namespace Stage {\nnamespace {\n\n";
    for (const auto& [id, rows] : stages) {
        const std::vector<Placed> slots = Place(rows);
        out << "constexpr uint32_t kKeys" << id << "[] = {\n";
        for (const Placed& slot : slots) {
            out << "   ";
            for (uint32_t word : slot.row->key)
                out << " " << Hex(word) << ",";
            out << "\n";
        }
        out << "};\n";
        out << "constexpr StageObjectRecord kRecords" << id << "[] = {\n";
        uint32_t offset = 0;
        for (const Placed& slot : slots) {
            out << "    {" << Hex(slot.chain) << ", 0, kKeys" << id << " + " << offset << ", \"" << Escape(slot.row->name)
                << "\"},\n";
            offset += static_cast<uint32_t>(slot.row->key.size());
        }
        out << "};\n\n";
    }
    out << "// Ascending stage ids; stages without records have no entry.\n"
           "constexpr StageRecordArray kArrays[] = {\n";
    for (const auto& [id, rows] : stages)
        out << "    {" << id << "u, kRecords" << id << ", " << rows.size() << "},\n";
    out << "};\n\n}  // namespace\n\n";
    for (const auto& [id, rows] : stages) {
        const std::vector<Placed> slots = Place(rows);
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].row->handle.empty())
                out << "const StageObjectRecord* const " << slots[i].row->handle << " = &kRecords" << id << "[" << i
                    << "];\n";
    }
    out << "\nconst StageRecordArray* GetStageRecordArrays(uint32_t* count)\n{\n"
           "    *count = static_cast<uint32_t>(sizeof(kArrays) / sizeof(kArrays[0]));\n"
           "    return kArrays;\n}\n\n"
           "}  // namespace Stage\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (!check && argc != 3) {
        std::fprintf(stderr, "usage: stage_records_gen LIST OUTPUT | --check LIST FILE\n");
        return 2;
    }
    std::map<uint32_t, std::vector<Row>> stages;
    if (!ReadList(argv[check ? 2 : 1], stages))
        return 1;
    const std::string source = Source(stages);
    const char* target = argv[check ? 3 : 2];
    if (check) {
        std::ifstream in(target, std::ios::binary);
        const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (current == source)
            return 0;
        std::fprintf(stderr, "%s is not what the generator writes now: run stage_records_gen %s %s\n", target,
                     argv[2], target);
        return 1;
    }
    std::ofstream out(target, std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
