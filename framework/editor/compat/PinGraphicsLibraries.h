#pragma once

namespace zell
{
// Keeps the graphics libraries of the Windows renderer loaded for the life of the process, so a
// host that unloads the plug-in module while their objects live on does not crash. Once per
// process; a failure is never retried. Linux has no such libraries: there it does nothing.
void pinGraphicsLibraries();
} // namespace zell
