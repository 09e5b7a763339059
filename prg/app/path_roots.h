// The content roots and the user folder. "ROOT:" is the executable's folder,
// "RES:" its "binary" sub-folder; both are mounted in the engine file system
// and recorded in the path-root registry. The user folder is the Documents
// folder followed by the game's own sub-folder (where save data lives).
//
// Thread rules: set up on the main thread before the game threads start;
// read by any thread afterwards.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "system/memory/byte_allocator.h"

namespace qmgl {
class CFileSystem;
}

namespace Game {

// Root name -> drive folder ("ROOT:" -> "C:\...\game"); its nodes come from
// the load-set arena.
struct PathRootMap {
    using Node = std::pair<const std::string, std::string>;
    std::map<std::string, std::string, std::less<>,
             System::arena_allocator<Node, System::get_loadset_allocator>>
        roots;
};

// The user folder's capacity in bytes, with the terminating 0.
constexpr size_t kUserFolderCapacity = 4096;

// Mounts "ROOT:" and "RES:" for `executablePath` (a host path; the folder
// is the text before the last '/' or '\', the whole text when there is
// none) and records them in `registry`, then fills the user folder. False
// when the path cannot be presented as a drive path or a mount fails; the
// mounts made so far stay.
bool SetUpPathRoots(qmgl::CFileSystem* fileSystem, PathRootMap* registry,
                    const char* executablePath);
// The same for the running executable.
bool SetUpPathRoots(qmgl::CFileSystem* fileSystem, PathRootMap* registry);

// Makes the next SetUpPathRoots mount "RES:" on the host folder
// `hostFolder` (an absolute path) instead of the executable's "binary"
// sub-folder; "" returns to that sub-folder. Main thread, before the game
// threads start.
void SetResourceFolder(const std::string& hostFolder);

// The user folder, "" before SetUpPathRoots or when no Documents folder is
// known (a path that would not fit is never cut short: it stays "").
const char* GetUserFolder();

// Fills the user folder from the host's Documents folder and hands it to
// the save paths (System::SaveLoadDX11::SetUserFolder).
void FillUserFolder();

}  // namespace Game
