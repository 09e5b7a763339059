// Fuzzes the layout package reader: the whole input is a package. A layout
// the reader builds is walked (every pane's tree, tracks and the records'
// groups) and animated once, so that a package it accepted can never lead a
// later use outside what it checked.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/package/qscl_file_reader.h"

namespace {

using fuzz::Check;

qmgl::IMemoryAllocator* QsclAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[64 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &engineParams);
        return qmgl::GetEngineContext()->GetAllocator();
    }();
    return allocator;
}

void QsclWalk(qmgl::scl::CLayout* layout)
{
    const uint32_t panes = layout->GetPaneCount();
    uint32_t visited = 0;
    for (qmgl::scl::CPane* pane = layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane()) {
        Check(++visited <= panes);
        Check(pane->GetName() != nullptr);
        for (uint32_t c = 0; c < pane->GetChildCount(); ++c)
            Check(pane->GetChild(c)->GetParent() == pane);
        for (uint32_t t = 0; t < pane->GetTrackCount(); ++t)
            Check(pane->GetTrack(t)->curve != nullptr);
    }
    for (uint32_t g = 0; g < layout->GetGroupCount(); ++g) {
        const qmgl::scl::CPaneGroup* group = layout->GetGroup(g);
        for (uint32_t p = 0; p < group->GetPaneCount(); ++p)
            Check(group->GetPane(p)->GetLayout() == layout);
    }
    for (uint32_t a = 0; a < layout->GetAnimationResourceCount(); ++a) {
        const qmgl::scl::CAnimationData* data = layout->GetAnimationResource(a);
        qmgl::scl::CAnimation* binding = layout->CreateAnimation(data->GetName());
        if (binding != nullptr)
            binding->Play(1, 0.5f, true);
    }
    // Once for all bindings: advancing every binding after each new one
    // would cost the square of the animation count.
    layout->AdvanceAnimations(1.0f / 60.0f);
    layout->UpdatePanes(nullptr, 1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = QsclAllocator();
    Check(allocator != nullptr);
    static qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(allocator, allocator);
    Check(holder != nullptr);
    const bool dynamic[2] = {false, true};
    for (const bool own : dynamic) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(data, 0, size);
        qmgl::scl::CQSCLFileReader reader(allocator, allocator, nullptr, holder);
        qmgl::scl::CLayout* layout = nullptr;
        if (reader.Open(&stream, 0)) {
            qmgl::scl::S_QSCL_BUILD_PARAMS params;
            params.dynamicLayout = own;
            params.paneOwnStorage = own;
            layout = reader.Build(params);
        }
        reader.Close();
        if (layout != nullptr) {
            QsclWalk(layout);
            layout->ReleaseReference();
        }
    }
    return 0;
}
