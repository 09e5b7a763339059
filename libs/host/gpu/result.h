// Result codes of the GPU stand-in. Negative values are failures; the
// numbers are those the engine's result-text table and its callers compare
// against, so they must not change.
#pragma once
#include <cstdint>

namespace host::gpu {

using Result = int32_t;

constexpr Result MakeResult(uint32_t bits) { return static_cast<Result>(bits); }

constexpr Result kOk = 0;
// Success, but the answer is not there yet (a query still pending).
constexpr Result kFalse = 1;
// Present found nothing to show (test presents report this when occluded).
constexpr Result kStatusOccluded = MakeResult(0x087A0001u);

constexpr Result kErrorInvalidCall = MakeResult(0x887A0001u);
constexpr Result kErrorNotFound = MakeResult(0x887A0002u);
constexpr Result kErrorMoreData = MakeResult(0x887A0003u);
constexpr Result kErrorUnsupported = MakeResult(0x887A0004u);
constexpr Result kErrorDeviceRemoved = MakeResult(0x887A0005u);
constexpr Result kErrorWasStillDrawing = MakeResult(0x887A000Au);
constexpr Result kErrorNotCurrentlyAvailable = MakeResult(0x887A0022u);
constexpr Result kErrorTooManyUniqueStateObjects = MakeResult(0x887C0001u);
constexpr Result kErrorDeferredContextMapWithoutInitialDiscard = MakeResult(0x887C0004u);
constexpr Result kErrorNoInterface = MakeResult(0x80004002u);
constexpr Result kErrorFail = MakeResult(0x80004005u);
constexpr Result kErrorOutOfMemory = MakeResult(0x8007000Eu);
constexpr Result kErrorInvalidArg = MakeResult(0x80070057u);

constexpr bool Failed(Result result) { return result < 0; }
constexpr bool Succeeded(Result result) { return result >= 0; }

}  // namespace host::gpu
