// Path resolution through the engine file system's mounts: a fuzzed
// sequence of mounts, unmounts, current-directory changes and lookups, on a
// file system with drive names ("RES:") or with slash paths ("/RES"). Every
// answer must fit the exact buffer it was given, and the mount count follows
// the successful mounts and unmounts. Each input starts from no mounts.
//
// Input: byte 0 bit 0 chooses slash paths; then steps of one operation byte
// and its texts, each text a length byte and that many bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"

namespace {

constexpr int32_t kMounts = 4;
constexpr int32_t kSteps = 64;
constexpr uint32_t kAllThreads = qmgl::kFileSystemDiscThread | qmgl::kFileSystemHddThread | qmgl::kFileSystemNwThread;

using fuzz::Check;

// One engine context and two file systems kept across inputs: starting the
// drive threads for every input would make fuzzing crawl.
struct Systems {
    Systems()
    {
        Check(host::os::SetVirtualDrive('D', "/tmp/qrvn-fuzz-disc", host::os::DriveKind::Optical));
        Check(host::os::SetVirtualDrive('N', "/tmp/qrvn-fuzz-share", host::os::DriveKind::Remote));
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        contextBlock.resize(1u << 20);
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        Check(context != nullptr);
        for (int i = 0; i < 2; ++i) {
            qmgl::S_FILE_SYSTEM_PARAM fileParams;
            fileParams.flags = kAllThreads | (i == 1 ? qmgl::kFileSystemSlashPaths : 0);
            fileParams.fileCount = 2;
            fileParams.mountCount = kMounts;
            fileParams.threadPriority = 0;
            blocks[i].resize(qmgl::CFileSystem::GetRequiredSize(&fileParams));
            Check(qmgl::CFileSystem::Create(&systems[i], &fileParams, blocks[i].data(),
                                            static_cast<uint32_t>(blocks[i].size())) == qmgl::kFileOk);
        }
    }
    ~Systems()
    {
        for (qmgl::CFileSystem* fs : systems)
            qmgl::CFileSystem::Destroy(fs);
        qmgl::CSafeResource::Release(context);
    }
    std::vector<uint8_t> contextBlock;
    qmgl::CEngineContext* context = nullptr;
    std::vector<uint8_t> blocks[2];
    qmgl::CFileSystem* systems[2] = {};
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Text()
    {
        const size_t length = Byte();
        const size_t taken = length < m_size - m_at ? length : m_size - m_at;
        std::string text(reinterpret_cast<const char*>(m_data + m_at), taken);
        m_at += taken;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The answer fits its buffer: a length below the size and the 0 in place.
void CheckFits(int32_t result, const std::vector<char>& buffer)
{
    if (result < 0)
        return;
    const size_t length = strnlen(buffer.data(), buffer.size());
    Check(length < buffer.size());
}

void UnmountAll(qmgl::CFileSystem* fs)
{
    char name[256];
    while (fs->GetMountCount() > 0) {
        Check(fs->GetMountName(0, name, sizeof(name)) == qmgl::kFileOk);
        Check(fs->Unmount(name) == qmgl::kFileOk);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Systems systems;
    if (size == 0)
        return 0;
    Reader in(data, size);
    qmgl::CFileSystem* fs = systems.systems[in.Byte() & 1];
    for (int32_t step = 0; step < kSteps && !in.AtEnd(); ++step) {
        const uint8_t operation = in.Byte();
        const size_t bufferSize = 1 + (operation >> 3) * 8;
        std::vector<char> buffer(bufferSize);
        const int32_t before = fs->GetMountCount();
        switch (operation & 7) {
        case 0: {
            const std::string directory = in.Text();
            const std::string name = in.Text();
            const int32_t result = fs->Mount(directory.c_str(), name.c_str());
            Check(fs->GetMountCount() == before + (result == qmgl::kFileOk ? 1 : 0));
            Check(fs->GetMountCount() <= kMounts);
            break;
        }
        case 1: {
            const std::string name = in.Text();
            const int32_t result = fs->Unmount(name.c_str());
            Check(result == qmgl::kFileOk || result == qmgl::kFileBusy || result < 0);
            Check(fs->GetMountCount() <= before);
            break;
        }
        case 2:
            fs->SetCurrentDirectory(in.Text().c_str());
            break;
        case 3: {
            const std::string path = in.Text();
            CheckFits(fs->GetNativePath(path.c_str(), buffer.data(), static_cast<int32_t>(buffer.size())), buffer);
            break;
        }
        case 4:
            CheckFits(fs->GetCurrentDirectory(buffer.data(), static_cast<int32_t>(buffer.size())), buffer);
            break;
        case 5:
            CheckFits(fs->GetMountName(in.Byte() % (kMounts + 1), buffer.data(), static_cast<int32_t>(buffer.size())),
                      buffer);
            break;
        case 6: {
            // The UTF-16 form of a lookup, the text's bytes as units.
            const std::string path = in.Text();
            std::vector<char16_t> wide(path.size() + 1, 0);
            for (size_t i = 0; i < path.size(); ++i)
                wide[i] = static_cast<char16_t>(static_cast<uint8_t>(path[i]) | (i % 3 == 2 ? 0x3000 : 0));
            std::vector<char16_t> native(bufferSize);
            const int32_t result = fs->GetNativePath(wide.data(), native.data(), static_cast<int32_t>(native.size()));
            if (result >= 0)
                Check(std::char_traits<char16_t>::length(native.data()) < native.size());
            break;
        }
        default:
            Check(fs->GetMountCount() == before);
            break;
        }
    }
    UnmountAll(fs);
    return 0;
}
