// The user's own folders: the Documents folder and, below it, the folder in
// which this system keeps the user's files (save data, statistics).
//
// Thread rules: any thread; the override is meant to be set by tests before
// anything asks for the folders.
#pragma once
#include <string>

namespace host::os {

// The folder below Documents that belongs to this system.
constexpr const char* kUserFolderName = "Vantorel/MORROWVANE QRVN";

// The Documents folder, without a trailing separator: the override when one
// is set, else $XDG_DOCUMENTS_DIR, else $HOME/Documents. Only absolute paths
// are taken; false (and `folder` left empty) when none is known.
bool GetDocumentsFolder(std::string* folder);

// The Documents folder followed by kUserFolderName. False as above.
bool GetUserFolder(std::string* folder);

// Replaces the Documents folder for this process (null or "" removes the
// override). Tests point it at a temporary folder, never at the real home.
void SetDocumentsFolderOverride(const char* folder);

}  // namespace host::os
