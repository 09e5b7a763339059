// A temporary user folder for one save test: the Documents folder points at
// a fresh directory, the game's user folder is filled from it, and the host
// seams of the save path (free space, writes cut short, message boxes) can
// be set for the test. Everything is put back when the scope ends.
//
// Header-only, for the game's test program.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/path_roots.h"
#include "host/os/debug_output.h"
#include "host/os/file/file.h"
#include "host/os/file/file_error.h"
#include "host/os/file/free_space.h"
#include "host/os/file/user_folder.h"
#include "support/temp_directory.h"

namespace testsupport {

class SaveFolderScope {
public:
    SaveFolderScope()
    {
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        Game::FillUserFolder();
        Counters().messageBoxes.store(0);
        m_oldBox = host::os::SetMessageBoxHook(&CountMessageBox);
    }
    ~SaveFolderScope()
    {
        host::os::SetMessageBoxHook(m_oldBox);
        host::os::SetFreeSpaceHook(nullptr);
        host::os::SetFileWriteHook(nullptr);
        host::os::SetDocumentsFolderOverride(nullptr);
        Game::FillUserFolder();
    }
    SaveFolderScope(const SaveFolderScope&) = delete;
    SaveFolderScope& operator=(const SaveFolderScope&) = delete;

    const TempDirectory& Documents() const { return m_documents; }
    // The save folder relative to the Documents folder.
    static std::string Relative(const std::string& item)
    {
        return std::string(host::os::kUserFolderName) + "/SAVEDATA/" + item;
    }
    std::string ItemPath(const std::string& item) const { return m_documents.At(Relative(item + ".pcsave")); }
    void WriteItem(const std::string& item, const std::vector<uint8_t>& bytes) const
    {
        m_documents.Write(Relative(item + ".pcsave"), bytes);
    }
    std::vector<uint8_t> ReadItem(const std::string& item) const { return m_documents.Read(Relative(item + ".pcsave")); }
    bool HasItem(const std::string& item) const { return m_documents.Exists(Relative(item + ".pcsave")); }

    // The file system reports exactly `bytes` free, to the caller and in all.
    void SetFreeSpace(uint64_t bytes)
    {
        Counters().freeBytes.store(bytes);
        host::os::SetFreeSpaceHook([](const char*, host::os::FreeSpace* space) -> uint32_t {
            space->availableToCaller = space->totalFree = Counters().freeBytes.load();
            return host::os::kErrorNone;
        });
    }
    // Every write stops half way and fails.
    void CutWritesInHalf()
    {
        host::os::SetFileWriteHook([](int64_t, uint64_t, uint64_t size) { return size / 2; });
    }
    int MessageBoxCount() const { return Counters().messageBoxes.load(); }

private:
    struct Shared {
        std::atomic<uint64_t> freeBytes{0};
        std::atomic<int> messageBoxes{0};
    };
    static Shared& Counters()
    {
        static Shared shared;
        return shared;
    }
    static void CountMessageBox(const char*, const char*) { Counters().messageBoxes.fetch_add(1); }

    TempDirectory m_documents;
    host::os::MessageBoxHook m_oldBox = nullptr;
};

}  // namespace testsupport
