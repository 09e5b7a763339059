#include "system/save/save_file_path.h"

#include <atomic>

#include "host/os/file/directory.h"
#include "host/os/file/file_error.h"
#include "host/os/text.h"

namespace System::SaveLoadDX11 {
namespace {

constexpr const char* kSaveFolderName = "/SAVEDATA/";

// Set before the save workers run, read by them.
std::atomic<const char*> g_saveUserFolder{nullptr};

const char* SaveUserFolder()
{
    const char* folder = g_saveUserFolder.load(std::memory_order_acquire);
    return folder != nullptr ? folder : "";
}

// Whether the text fits the wide buffer of a save path.
bool FitsWidePath(const std::string& path)
{
    char16_t wide[kSavePathCapacity];
    return host::os::Utf8ToUtf16(path.c_str(), wide, kSavePathCapacity) >= 0;
}

bool MakeChecked(std::string text, std::string* path)
{
    path->clear();
    if (SaveUserFolder()[0] == '\0' || !FitsWidePath(text))
        return false;
    *path = std::move(text);
    return true;
}

}  // namespace

void SetUserFolder(const char* folder)
{
    g_saveUserFolder.store(folder, std::memory_order_release);
}

bool MakeSaveFolderPath(std::string* path)
{
    return MakeChecked(std::string(SaveUserFolder()) + kSaveFolderName, path);
}

bool MakeSaveFilePath(const char* itemName, std::string* path)
{
    if (itemName == nullptr) {
        path->clear();
        return false;
    }
    return MakeChecked(std::string(SaveUserFolder()) + kSaveFolderName + itemName + kSaveFileExtension,
                       path);
}

bool CreateSaveFolder()
{
    std::string folder;
    if (!MakeSaveFolderPath(&folder))
        return false;
    // Every folder on the way, as the shell's folder creation makes them.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        const uint32_t error = host::os::CreateDirectoryAt(part.c_str());
        if (error != host::os::kErrorNone && error != host::os::kErrorAlreadyExists)
            return false;
    }
    bool isDirectory = false;
    return host::os::GetPathKind(folder.c_str(), &isDirectory) == host::os::kErrorNone && isDirectory;
}

}  // namespace System::SaveLoadDX11
