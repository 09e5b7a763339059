// Result codes of the audio stand-in. Negative values are failures; the
// numbers are those the sound library passes through to its callers, so
// they must not change.
#pragma once
#include <cstdint>

namespace host::audio {

using Result = int32_t;

constexpr Result MakeResult(uint32_t bits) { return static_cast<Result>(bits); }

constexpr Result kOk = 0;
// Success, nothing was done.
constexpr Result kFalse = 1;
constexpr Result kErrorNoInterface = MakeResult(0x80004002u);
constexpr Result kErrorFail = MakeResult(0x80004005u);
constexpr Result kErrorOutOfMemory = MakeResult(0x8007000Eu);
constexpr Result kErrorInvalidArg = MakeResult(0x80070057u);
// The audio component was never created or is gone.
constexpr Result kErrorNotInitialized = MakeResult(0x800401F0u);
// A call the engine refuses in its current state or with these arguments.
constexpr Result kErrorInvalidCall = MakeResult(0x88960001u);
// An effect does not accept the format it was given.
constexpr Result kErrorUnsupportedFormat = MakeResult(0x88970001u);

constexpr bool Failed(Result result) { return result < 0; }
constexpr bool Succeeded(Result result) { return result >= 0; }

}  // namespace host::audio
