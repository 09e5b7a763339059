// The one local-light resource of the run: LoadLocalLightData makes it at
// boot, queues it on the resource loader and installs it; the lookups of
// LocalLightDataResource read the installed one (empty slots, and so the
// defaults, until it is set up).
//
// Handles borrow entries of the installed resource, so a resource that is
// replaced stays alive until the holder is invalidated at shutdown.
//
// Thread rules: update thread (the boot scene loads, the character and
// item updates look up).
#pragma once

namespace Game::Light {

class LocalLightDataResource;

// Creates the resource for "RES:/boot/local_light.xml" and installs it;
// nothing is installed when it cannot be made or queued.
void LoadLocalLightData();
// Installs `resource` (taking a reference; null installs nothing new).
// The resource it replaces is kept, not released.
void InstallLocalLightData(LocalLightDataResource* resource);
// The installed resource, or null.
LocalLightDataResource* GetLocalLightData();
// What the holder's invalidation at shutdown does: releases the installed
// resource and every one it replaced.
void ReleaseLocalLightData();

}  // namespace Game::Light
