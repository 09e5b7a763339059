#include "qmx/system/processor_count.h"

#include <thread>

namespace qmx::system {

uint32_t GetProcessorCount()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

}  // namespace qmx::system
