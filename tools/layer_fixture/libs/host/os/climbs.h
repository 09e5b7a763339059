// A host header that reaches into the engine: the layer check must refuse it.
#pragma once
#include "host/os/neighbour.h"
#include "qmgl/core/engine_context.h"
