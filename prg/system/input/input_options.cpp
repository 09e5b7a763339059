#include "system/input/input_options.h"

namespace System::Input {
namespace {

InputOptionSource g_optionSource;

}  // namespace

void SetInputOptionSource(const InputOptionSource& source)
{
    g_optionSource = source;
}

const InputOptionSource& GetInputOptionSource()
{
    return g_optionSource;
}

}  // namespace System::Input
