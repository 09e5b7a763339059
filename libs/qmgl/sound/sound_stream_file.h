// qmgl::CSoundStreamFile: a sound library stream file that reads through the
// engine file system (the engine context's), which is how the game opens
// all its sound streams; memory files work as in the base.
// qmgl::CSoundResourceStreamFile: one embedded in a resource, which it keeps
// alive while a stream uses it (between the first BeginUse and the last
// EndUse).
//
// Thread rules: as the base (str_file.h). The file system serialises its own
// handles.
#pragma once
#include <cstdint>

#include "qmsl/stream/str_file.h"

namespace qmgl {

class CFileSystem;
class CSafeResource;

// The Windows error number for a file-system result: 0 -> 0, -34 -> 183,
// -26 -> 2, -24 -> 18, -5 -> 4, -1 -> 160, anything else -> 1359.
uint32_t SoundFileErrorNumber(int32_t result);

class CSoundStreamFile : public qmsl::CQmslStrFile {
public:
    CSoundStreamFile() = default;
    // Forgets the handle without closing it.
    ~CSoundStreamFile() override;

    int32_t OpenWide(const char16_t* path, uint32_t* error) override;
    // Mode 1 (read), request class 5.
    int32_t Open(const char* path, uint32_t* error) override;
    int32_t Close(uint32_t* error) override;
    int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error) override;
    bool IsOpen() const override { return m_memory != nullptr || m_asyncHandle != 0; }
    int32_t GetStatus() override;
    // Codes 0-4 select the request classes 0, 4, 5, 6, 7.
    int32_t SetRequestClass(int32_t code, int32_t argument) override;
    int32_t Reserved() override { return qmsl::kStrFileNotSupported; }

    // A byte range of an open file-system handle, as a file of its own.
    virtual int32_t OpenSubFile(uint64_t parent, uint64_t offset, uint64_t size, uint32_t flagA,
                                int32_t flagB, uint32_t* error);
    virtual int32_t OpenAsync(const char* path, uint32_t mode, int32_t sharing, void* context,
                              uint32_t* error);

    // Takes over an open handle, which Close then closes but the destructor
    // does not. -5 when a handle is held or for handle 0.
    int32_t AdoptHandle(uint64_t handle);
    // An adopted handle, forgotten; 0 when the handle was not adopted.
    uint64_t DetachHandle();

    uint64_t GetAsyncHandle() const { return m_asyncHandle; }

private:
    // Size and media kind from the handle's information.
    void TakeHandleInfo(CFileSystem* fileSystem, uint64_t handle, bool takeSize);

    uint64_t m_asyncHandle = 0;
    bool m_adopted = false;
};

class CSoundResourceStreamFile final : public CSoundStreamFile {
public:
    explicit CSoundResourceStreamFile(CSafeResource* owner) : m_owner(owner) {}

    void OnFirstUse() override;
    // May destroy the owner, and this file with it.
    void OnLastUse() override;

private:
    CSafeResource* m_owner;
};

}  // namespace qmgl
