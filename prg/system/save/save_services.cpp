#include "system/save/save_services.h"

namespace System {
namespace {

SaveServices g_saveServices;

}  // namespace

void SetSaveServices(const SaveServices& services)
{
    g_saveServices = services;
}

const SaveServices& GetSaveServices()
{
    return g_saveServices;
}

}  // namespace System
