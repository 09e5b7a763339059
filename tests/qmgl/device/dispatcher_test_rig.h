// Helpers of the dispatcher and fence tests: recording a callback command,
// a small list description and the end of a frame as present makes it.
#pragma once
#include <gtest/gtest.h>

#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/graphics_device.h"

namespace devicetest {

inline void RecordCallback(qmgl::CGraphicsDevice& device, qmgl::DisplayListCallback function, uint32_t argument)
{
    uint32_t* words = device.ReserveCommand(5);
    ASSERT_NE(words, nullptr);
    words[0] = qmgl::DL_CALLBACK;
    qmgl::StorePointer(words + 1, reinterpret_cast<const void*>(function));
    words[3] = argument;
    words[4] = 0;
    device.CountDrawCommand();
}

// The display-list fields of `desc` as the dispatcher tests size them; Create
// makes the device's display lists from them.
inline void SetDispatcherFields(qmgl::S_CONTEXT_DESC& desc, int32_t listBytes, int32_t countdown)
{
    desc.displayListSize = listBytes;
    desc.wrapThreshold = 256;
    desc.drawCountdownReload = countdown;
    desc.jobRingEntries = 8;
    desc.fenceListCapacity = 128;
    desc.fencesPerFrame = 8;
}

inline qmgl::S_CONTEXT_DESC DispatcherDesc(int32_t listBytes, int32_t countdown)
{
    qmgl::S_CONTEXT_DESC desc;
    SetDispatcherFields(desc, listBytes, countdown);
    return desc;
}

// The closing segment, the whole fence list, and the next frame's list.
inline void EndFrame(qmgl::CGraphicsDevice& device, uint32_t nextList, int64_t* waitTicks = nullptr)
{
    device.SubmitClosingDisplayList();
    device.ExecuteFrameCommandLists(device.GetFenceCount(), true, waitTicks);
    device.BeginDisplayList(nextList);
}

}  // namespace devicetest
