#include "graphics/present_pacing.h"

#include <condition_variable>
#include <mutex>

namespace Graphics {
namespace {

struct Pacing {
    std::mutex lock;
    std::condition_variable cut;
    bool isCut = false;  // under the lock
};

Pacing& ThePacing()
{
    static Pacing pacing;
    return pacing;
}

}  // namespace

bool WaitPresentPacing(std::chrono::microseconds duration)
{
    Pacing& pacing = ThePacing();
    std::unique_lock<std::mutex> hold(pacing.lock);
    return pacing.cut.wait_for(hold, duration, [&pacing] { return pacing.isCut; });
}

void CutPresentPacing()
{
    Pacing& pacing = ThePacing();
    {
        const std::lock_guard<std::mutex> hold(pacing.lock);
        pacing.isCut = true;
    }
    pacing.cut.notify_all();
}

void ResetPresentPacing()
{
    Pacing& pacing = ThePacing();
    const std::lock_guard<std::mutex> hold(pacing.lock);
    pacing.isCut = false;
}

bool IsPresentPacingCut()
{
    Pacing& pacing = ThePacing();
    const std::lock_guard<std::mutex> hold(pacing.lock);
    return pacing.isCut;
}

}  // namespace Graphics
