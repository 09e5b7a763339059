// Block-compressed reads against zlib's own uncompress() of the same blocks
// and against one inflate stream reset between the blocks.
// The input is 32 MiB of text-like bytes cut into zlib blocks of 16,000
// bytes. BM_UncompressBlocks inflates every block with uncompress(); the
// decoder inflates the same bytes in memory (BM_DecodeBlocks), and the file
// scheduler reads them from a file in the page cache and decodes them on its
// thread (BM_SchedulerBlockRead). The file lives under /tmp, deleted at exit.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmx/file/block_stream.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"

namespace {

constexpr size_t kDataSize = 32u << 20;
constexpr size_t kBlockData = 16000;
constexpr const char* kFolder = "/tmp";
constexpr const char* kName = "qm_block_stream_bench.bin";

struct Input {
    std::vector<uint8_t> data;
    std::vector<uint8_t> file;                  // the blocks as stored
    std::vector<std::vector<uint8_t>> streams;  // each block's zlib stream
};

std::string FilePath()
{
    return std::string(kFolder) + "/" + kName;
}

void RemoveFile()
{
    host::os::DeleteFileAt(FilePath().c_str());
}

// Words from a small vocabulary with numbers in between: compresses about
// as well as the text and tables of content files.
std::vector<uint8_t> TextLikeBytes(size_t size)
{
    static const char* const kWords[] = {"model ", "texture ", "0.500 ", "stage ", "light ",
                                         "<node ", "name=\"", "\"/>\n", "position ", "1.0 ",
                                         "anim ", "id=", "scale ", "-2.25 ", "effect "};
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    uint32_t state = 12345;
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        const char* word = kWords[(state >> 16) % 15];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        if (((state >> 8) & 7) == 0)
            bytes.push_back(static_cast<uint8_t>('0' + ((state >> 20) % 10)));
    }
    bytes.resize(size);
    return bytes;
}

const Input& GetInput()
{
    static const Input input = [] {
        Input made;
        made.data = TextLikeBytes(kDataSize);
        for (size_t at = 0; at < made.data.size(); at += kBlockData) {
            const size_t size = std::min(kBlockData, made.data.size() - at);
            uLongf length = compressBound(static_cast<uLong>(size));
            std::vector<uint8_t> stream(length);
            compress2(stream.data(), &length, made.data.data() + at, static_cast<uLong>(size), 6);
            stream.resize(length);
            const uint32_t header = static_cast<uint32_t>(length) | qmx::file::kBlockDeflatedBit;
            for (int i = 0; i < 4; ++i)
                made.file.push_back(static_cast<uint8_t>(header >> (8 * i)));
            made.file.insert(made.file.end(), stream.begin(), stream.end());
            made.file.resize((made.file.size() + 15) & ~size_t{15}, 0);
            made.streams.push_back(std::move(stream));
        }
        int64_t file = host::os::kNoFile;
        if (host::os::OpenFile(FilePath().c_str(),
                               host::os::kFileAccessRead | host::os::kFileAccessWrite,
                               host::os::FileDisposition::CreateAlways, &file) != 0)
            std::abort();
        std::atexit(RemoveFile);
        uint64_t done = 0;
        host::os::WriteFileAt(file, 0, made.file.data(), made.file.size(), &done);
        host::os::CloseFile(file);
        return made;
    }();
    return input;
}

void BM_UncompressBlocks(benchmark::State& state)
{
    const Input& input = GetInput();
    std::vector<uint8_t> out(input.data.size());
    for (auto _ : state) {
        size_t at = 0;
        for (const std::vector<uint8_t>& stream : input.streams) {
            uLongf length = static_cast<uLongf>(out.size() - at);
            if (uncompress(out.data() + at, &length, stream.data(),
                           static_cast<uLong>(stream.size())) != Z_OK) {
                state.SkipWithError("uncompress failed");
                return;
            }
            at += length;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.data.size()));
}

// The fair reference of the decoder: one inflate stream for every block,
// reset between them, as a decoder that knows its blocks would use zlib.
void BM_InflateResetBlocks(benchmark::State& state)
{
    const Input& input = GetInput();
    std::vector<uint8_t> out(input.data.size());
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        state.SkipWithError("inflateInit failed");
        return;
    }
    for (auto _ : state) {
        size_t at = 0;
        for (const std::vector<uint8_t>& block : input.streams) {
            inflateReset(&stream);
            stream.next_in = const_cast<Bytef*>(block.data());
            stream.avail_in = static_cast<uInt>(block.size());
            stream.next_out = out.data() + at;
            stream.avail_out = static_cast<uInt>(out.size() - at);
            if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
                state.SkipWithError("inflate failed");
                break;
            }
            at = out.size() - stream.avail_out;
        }
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.data.size()));
}

void BM_DecodeBlocks(benchmark::State& state)
{
    const Input& input = GetInput();
    std::vector<uint8_t> out(input.data.size());
    for (auto _ : state) {
        qmx::file::S_BLOCK_DECODE_STATE decode;
        decode.destination = out.data();
        decode.remaining = out.size();
        qmx::file::DecodeBlockChunk(input.file.data(), input.file.size(), true, &decode);
        if (decode.fault != qmx::file::kReadFaultNone || decode.remaining != 0) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.data.size()));
}

void BM_SchedulerBlockRead(benchmark::State& state)
{
    const Input& input = GetInput();
    std::vector<uint8_t> block(8u << 20);
    qmgl::S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = qmgl::kFileSystemHddThread;
    params.fileSystem.fileCount = 4;
    params.fileSystem.mountCount = 1;
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block.data(), block.size(), &params);
    char folder[1024] = {};
    if (context == nullptr || !host::os::HostToVirtualPath(kFolder, folder, sizeof(folder)) ||
        context->GetFileSystem()->Mount(folder, "BENCH:") != 0) {
        state.SkipWithError("no file system");
        return;
    }
    qmx::file::S_ASYNC_SCHEDULER_PARAM param;
    param.allocator = context->GetAllocator();
    param.engineContext = context;
    param.requestCount = 512;
    param.bufferSize = 128 * 1024;
    // Normal priority (the second loader's), as the thread uncompress() runs on.
    param.priorityIndex = 3;
    qmx::file::CAsyncScheduler* scheduler = qmx::file::CAsyncScheduler::Create(&param);
    const std::string path = std::string("BENCH:") + kName;
    std::vector<uint8_t> out(input.data.size());
    for (auto _ : state) {
        qmx::file::CFileHandle* handle = qmx::file::CFileHandle::Create(context->GetAllocator());
        scheduler->PostOpen(handle, path.c_str(), qmx::file::kOpenModeBlockCompressed, 2, 0, nullptr);
        scheduler->PostRead(handle, out.data(), out.size(), nullptr);
        scheduler->PostClose(handle, nullptr);
        scheduler->Flush();
        const bool failed = handle->GetReadFault() != qmx::file::kReadFaultNone;
        qmgl::CSafeResource::Release(handle);
        if (failed) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), input.data.data(), out.size()) != 0)
        state.SkipWithError("wrong bytes");
    qmgl::CSafeResource::Release(scheduler);
    qmgl::CSafeResource::Release(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.data.size()));
}

}  // namespace

BENCHMARK(BM_UncompressBlocks)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateResetBlocks)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBlocks)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulerBlockRead)->UseRealTime()->Unit(benchmark::kMillisecond);
