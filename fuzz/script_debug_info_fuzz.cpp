// Fuzzes the script debug-information reader: the input is one stream; every
// text the object hands out is read back and every lookup is run, so that a
// pointer outside the stream shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_exact_heap_allocator.h"
#include "qmgl/script/script_debug_info.h"
#include "qmgl/script/module/script_input_stream.h"

namespace {

volatile uint32_t g_scriptDebugInfoSink;

void ScriptDebugInfoTouch(qmgl::CScriptTextView view)
{
    uint32_t sum = 0;
    for (uint64_t i = 0; i < view.GetLength(); ++i)
        sum += static_cast<uint8_t>(view.At(i));
    g_scriptDebugInfoSink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizer sees any read past its end.
    std::vector<uint8_t> bytes(data, data + size);
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CScriptMemoryInputStream* stream =
        qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&allocator, bytes.data(), bytes.size()});
    qmgl::CScriptDebugInfo* info =
        qmgl::CScriptDebugInfo::Create(qmgl::S_SCRIPT_DEBUG_RECORD{&allocator, stream});
    if (info != nullptr) {
        for (uint64_t i = 0; i < info->GetFileCount(); ++i) {
            const qmgl::CScriptTextView file = info->GetFileName(static_cast<uint16_t>(i));
            ScriptDebugInfoTouch(file);
            g_scriptDebugInfoSink = info->FindFile(file);
        }
        for (uint64_t i = 0; i < info->GetNameCount(); ++i)
            ScriptDebugInfoTouch(info->GetName(static_cast<uint16_t>(i)));
        qmgl::S_SCRIPT_LINE_ENTRY entry{};
        for (uint32_t position = 0; position < 64; ++position) {
            g_scriptDebugInfoSink = info->FindPosition(&entry, position) ? entry.line : 0;
            g_scriptDebugInfoSink = info->FindPositionOrdered(&entry, position) ? entry.line : 0;
        }
        if (info->GetFileCount() > 0)
            g_scriptDebugInfoSink = info->FindLine(&entry, info->GetFileName(0), 3) ? entry.line : 0;
        info->Destroy();
    }
    qmgl::CScriptInputStream::Destroy(stream);
    return 0;
}
