// Fuzzes the behaviour-script program loader: the input is one image, loaded
// at the start of the buffer and one byte in (where alignment is counted
// from the image's start); every table the module hands out is read back so
// that a pointer outside the image shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_exact_heap_allocator.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/script/script_builtins.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_module.h"

namespace {

volatile uint32_t g_scriptProgramSink;


void ScriptProgramTouch(const char* text, uint64_t length)
{
    uint32_t sum = 0;
    for (uint64_t i = 0; i <= length; ++i)  // the terminator too
        sum += static_cast<uint8_t>(text[i]);
    g_scriptProgramSink = sum;
}

void ReadBack(const qmgl::CScriptModule& module)
{
    for (int list = 1; list <= 3; ++list) {
        std::vector<qmgl::CScriptTextView> views(module.GetNameListCount(list));
        module.GetNameList(list, views.data());
        for (const qmgl::CScriptTextView& view : views)
            ScriptProgramTouch(view.GetText(), view.GetLength());
    }
    std::vector<const char*> unresolved(module.GetUnresolvedImportCount());
    module.GetUnresolvedImports(unresolved.data());
    for (uint32_t i = 0; i < module.GetHeader()->stringCount; ++i)
        ScriptProgramTouch(module.GetString(i)->text, module.GetString(i)->length);
    for (uint32_t i = 0; i < module.GetSymbolCount(); ++i) {
        qmgl::S_SCRIPT_SYMBOL symbol{};
        qmgl::CScriptTextView name;
        if (module.GetSymbol(i, &symbol) && module.GetName(symbol.nameIndex, &name)) {
            qmgl::CScriptSymbol function;
            if (module.FindFunction(name, qmgl::HashScriptName(name), &function)) {
                qmgl::S_SCRIPT_CELL cell{};
                g_scriptProgramSink = module.GetStaticCell(function.cellIndex, &cell) ? cell.value : 0;
            }
        }
    }
    const qmgl::CScriptCodeView code = module.GetHeader()->code;
    for (uint32_t position = code.first; position < code.end; ++position)
        g_scriptProgramSink = code.data[position];
}

void LoadFrom(const uint8_t* data, size_t size, uint64_t skip)
{
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CScriptBuiltins* machine = qmgl::CScriptBuiltins::Create(&allocator);
    qmgl::S_SCRIPT_MODULE_RECORD record;
    record.allocator = &allocator;
    record.machine = machine;
    qmgl::CScriptModule* module = qmgl::CScriptModule::Create(record);
    qmgl::CScriptMemoryInputStream* stream =
        qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&allocator, data, size});
    if (stream->Skip(skip) && module->Load(stream))
        ReadBack(*module);
    qmgl::CScriptInputStream::Destroy(stream);
    qmgl::CScriptModule::Destroy(module);
    machine->Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizer sees any read past its end.
    std::vector<uint8_t> image(data, data + size);
    LoadFrom(image.data(), image.size(), 0);
    LoadFrom(image.data(), image.size(), 1);
    return 0;
}
