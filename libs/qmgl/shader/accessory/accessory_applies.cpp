#include "qmgl/shader/accessory/accessory_applies.h"

#include <atomic>

#include "qmgl/core/name_hash.h"

namespace qmgl {
namespace {

// A slot's key is the hash with bit 32 set, so that 0 marks a free slot even
// for a name whose hash is 0.
constexpr uint64_t kKeyUsed = uint64_t{1} << 32;

struct ApplySlot {
    std::atomic<uint64_t> key{0};
    std::atomic<uint64_t> count{0};
};
ApplySlot g_slots[kAccessoryApplyKinds];

}  // namespace

void CountAccessoryApply(uint32_t nameHash)
{
    const uint64_t key = kKeyUsed | nameHash;
    for (ApplySlot& slot : g_slots) {
        uint64_t held = slot.key.load(std::memory_order_acquire);
        if (held == 0 && slot.key.compare_exchange_strong(held, key, std::memory_order_acq_rel))
            held = key;
        if (held == key) {
            slot.count.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
}

uint64_t GetAccessoryApplies(const char* name)
{
    const uint64_t key = kKeyUsed | HashNameX27(name);
    for (const ApplySlot& slot : g_slots) {
        const uint64_t held = slot.key.load(std::memory_order_acquire);
        if (held == 0)
            return 0;
        if (held == key)
            return slot.count.load(std::memory_order_relaxed);
    }
    return 0;
}

void ResetAccessoryApplies()
{
    for (ApplySlot& slot : g_slots) {
        slot.count.store(0, std::memory_order_relaxed);
        slot.key.store(0, std::memory_order_release);
    }
}

}  // namespace qmgl
