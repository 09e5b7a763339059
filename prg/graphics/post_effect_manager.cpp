#include "graphics/post_effect_manager.h"

#include <atomic>

namespace Graphics {
namespace {

std::atomic<bool> g_initialized{false};

}  // namespace

void PostEffect::Initialize()
{
    g_initialized.store(true, std::memory_order_release);
}

bool PostEffect::IsInitialized()
{
    return g_initialized.load(std::memory_order_acquire);
}

void ReleasePostEffectManager()
{
    g_initialized.store(false, std::memory_order_release);
}

}  // namespace Graphics
