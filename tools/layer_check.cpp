// Checks that no source file includes a header of a layer above its own:
// host (libs/host) -> engine core (libs/qmgl/core with libs/qmx) -> the rest
// of the engine (libs/qmgl, libs/qmsl) -> the game (prg). Inside the game
// every module is a floor of one order (kFloors below): system; graphics
// and sound side by side; movie; character; item; layout; game; act;
// effect; menu; rtm; app. A file may include its own module and the floors
// below it, never one above, and graphics and sound not each other. Every
// quoted include of every file under those folders is placed by its first
// path components; an include that climbs is reported with its file and
// line, and the program exits 1. Run by CTest as "layers".
//   layer_check SOURCE_ROOT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum Layer { kHost = 0, kCore = 1, kEngine = 2, kGame = 3 };
const char* const kLayerNames[] = {"host", "engine core", "engine", "game"};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The layer of a file by its path below the source root; -1 outside them.
int LayerOfFile(const std::string& relative)
{
    if (StartsWith(relative, "libs/host/"))
        return kHost;
    if (StartsWith(relative, "libs/qmgl/core/") || StartsWith(relative, "libs/qmx/"))
        return kCore;
    if (StartsWith(relative, "libs/"))
        return kEngine;
    if (StartsWith(relative, "prg/"))
        return kGame;
    return -1;
}

// The game's floors, bottom up: each module stands on the floors below it
// and on nothing above. Graphics and sound stand side by side on system,
// and neither includes the other.
struct Floor {
    const char* module;  // the folder under prg/
    int level;           // a file may include its own module and lower levels
};
constexpr Floor kFloors[] = {
    {"system", 0}, {"graphics", 1}, {"sound", 1}, {"movie", 2},    {"character", 3},
    {"item", 4},   {"layout", 5},   {"game", 6},  {"act", 7},      {"effect", 8},
    {"menu", 9},   {"rtm", 10},     {"app", 11},
};
constexpr int kFloorCount = static_cast<int>(sizeof(kFloors) / sizeof(kFloors[0]));

// The floor of a path below prg/ (a file's or an include's); -1 for a folder
// that is no floor of the game.
int FloorOf(const std::string& path)
{
    for (int floor = 0; floor < kFloorCount; ++floor)
        if (StartsWith(path, std::string(kFloors[floor].module) + "/"))
            return floor;
    return -1;
}

bool FloorMayInclude(int floor, int target)
{
    return floor == target || kFloors[target].level < kFloors[floor].level;
}

// The layer of a quoted include path as the include roots resolve it; a
// name without a folder is a neighbour in the file's own folder.
int LayerOfInclude(const std::string& path, int ownLayer)
{
    if (path.find('/') == std::string::npos)
        return ownLayer;
    if (StartsWith(path, "host/"))
        return kHost;
    if (StartsWith(path, "qmgl/core/") || StartsWith(path, "qmx/"))
        return kCore;
    if (StartsWith(path, "qmgl/") || StartsWith(path, "qmsl/"))
        return kEngine;
    return kGame;  // the game's area folders: app/, system/, graphics/, ...
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The quoted path of an include line, or empty.
std::string QuotedInclude(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    const size_t open = line.find('"', at + 7);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: layer_check SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    int faults = 0;
    size_t files = 0;
    for (const char* top : {"libs", "prg"}) {
        std::error_code error;
        if (!fs::is_directory(root / top, error))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const int own = LayerOfFile(relative);
            if (own < 0)
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string included = QuotedInclude(line);
                if (included.empty())
                    continue;
                const int layer = LayerOfInclude(included, own);
                if (layer > own) {
                    std::fprintf(stderr, "%s:%d: the %s layer includes \"%s\" of the %s layer above it\n",
                                 relative.c_str(), number, kLayerNames[own], included.c_str(),
                                 kLayerNames[layer]);
                    ++faults;
                    continue;
                }
                if (own != kGame || layer != kGame || included.find('/') == std::string::npos)
                    continue;
                const int floor = FloorOf(relative.substr(4));
                const int target = FloorOf(included);
                if (floor < 0 || target < 0) {
                    // A module the order does not know must be given its floor.
                    std::fprintf(stderr, "%s:%d: \"%s\" is outside the game's floors\n", relative.c_str(), number,
                                 included.c_str());
                    ++faults;
                } else if (!FloorMayInclude(floor, target)) {
                    std::fprintf(stderr, "%s:%d: the game's %s floor includes \"%s\" of the %s floor%s\n",
                                 relative.c_str(), number, kFloors[floor].module, included.c_str(),
                                 kFloors[target].module,
                                 kFloors[target].level == kFloors[floor].level ? " beside it" : " above it");
                    ++faults;
                }
            }
        }
    }
    if (files == 0) {
        std::fprintf(stderr, "layer_check: no sources under %s\n", root.string().c_str());
        return 2;
    }
    std::printf("layer_check: %zu files, %d upward includes\n", files, faults);
    return faults == 0 ? 0 : 1;
}
