// Where save items live: the user folder's "SAVEDATA" folder, one file per
// item ("GAMEDATA", "HEADERDATA", "PHOTODATA%03u") with the ".pcsave"
// extension. A path must fit in 256 wide characters with its terminator; a
// longer one is refused whole, never cut short.
//
// The user folder is handed in by the application when it fills its own
// (the Documents folder and the game's sub-folder); until then, or with an
// empty folder, every path is refused.
//
// Thread rules: the folder is set on the main thread before the game threads
// start (tests set it between their steps); the paths are made on any thread.
#pragma once
#include <cstddef>
#include <string>

namespace System::SaveLoadDX11 {

// The folder's text stays the caller's and must live while paths are made
// (the application's user folder is static storage); null: no folder.
void SetUserFolder(const char* folder);

// The wide-character capacity of a save path, terminator included.
constexpr size_t kSavePathCapacity = 256;
// The extension every item file carries.
constexpr const char* kSaveFileExtension = ".pcsave";

// The save folder ("<user folder>/SAVEDATA/"). False when there is no user
// folder or the path does not fit.
bool MakeSaveFolderPath(std::string* path);
// The item's file path. False as above.
bool MakeSaveFilePath(const char* itemName, std::string* path);
// Creates the save folder and any folder above it that is missing. True when
// it was created or already exists.
bool CreateSaveFolder();

}  // namespace System::SaveLoadDX11
