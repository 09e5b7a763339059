// The debugger output channel. No debugger attaches here, so the text goes to
// standard error; tests can capture it with a hook.
#pragma once

namespace host::os {

// Writes the text as it stands (no line end added).
void OutputDebugText(const char* text);

// Replaces the destination (null restores standard error). Returns the old one.
using DebugOutputHook = void (*)(const char* text);
DebugOutputHook SetDebugOutputHook(DebugOutputHook hook);

// The system's one message box: logged, never shown.
void ShowMessageBox(const char* text, const char* caption);

// Sees every message box as it is logged (tests); null removes it. Returns
// the old hook.
using MessageBoxHook = void (*)(const char* text, const char* caption);
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace host::os
