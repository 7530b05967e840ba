#pragma once
// The presentation hooks inside a game, one file per graphics interface. Each Install call
// patches what the module it needs offers and may be called again (a module loaded later);
// each returns true once its hooks are in place.

namespace zelt {

bool InstallD3D9Hooks();
bool InstallDxgiHooks();
bool InstallOpenGlHooks();

}  // namespace zelt
