#include "qmgl/script/module/script_program.h"

#include <cstring>

#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/script/script_allocator.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_text_view.h"

namespace qmgl {

bool CScriptProgram::CheckVersionStamp(IMemoryAllocator* allocator, CScriptInputStream* stream)
{
    uint8_t length = 0;
    if (stream == nullptr || !stream->ReadU8(&length) || length > kScriptMaximumStampLength)
        return false;
    char* text = static_cast<char*>(ScriptAllocate(allocator, uint64_t{length} + 1));
    if (text == nullptr)
        return false;
    bool matches = false;
    if (stream->Read(text, length)) {
        text[length] = '\0';
        matches = std::strlen(text) == kScriptVersionStampLength &&
                  std::memcmp(text, kScriptVersionStamp, kScriptVersionStampLength) == 0;
    }
    ScriptFree(allocator, text);
    return matches;
}

bool CScriptProgram::WriteVersionStamp(IMemoryAllocator* /*allocator*/, COutputStream* stream)
{
    const uint8_t length = kScriptVersionStampLength;
    return stream != nullptr && stream->Write(&length, 0, 1) == 1 &&
           stream->Write(kScriptVersionStamp, 0, kScriptVersionStampLength) == kScriptVersionStampLength;
}

bool CScriptProgram::GetVersionStamp(CScriptTextView* view)
{
    *view = CScriptTextView(kScriptVersionStamp, kScriptVersionStampLength);
    return true;
}

}  // namespace qmgl
