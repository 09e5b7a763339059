#include "system/loadset/load_set_game_services.h"

namespace System {
namespace {

LoadSetGameServices g_loadSetServices;

}  // namespace

void SetLoadSetGameServices(const LoadSetGameServices& services)
{
    g_loadSetServices = services;
}

const LoadSetGameServices& GetLoadSetGameServices()
{
    return g_loadSetServices;
}

int32_t LocalizedMessageFile(int32_t fileIndex)
{
    return g_loadSetServices.localizedMessageFile != nullptr ? g_loadSetServices.localizedMessageFile(fileIndex)
                                                             : fileIndex;
}

}  // namespace System
