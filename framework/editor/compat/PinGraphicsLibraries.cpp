/*
 * Pins the renderer's libraries on Windows through GetModuleHandleExW, which is looked up at run
 * time.
 */
#include "framework/editor/compat/PinGraphicsLibraries.h"

#include <juce_core/juce_core.h>

namespace zell
{
void pinGraphicsLibraries()
{
#if JUCE_WINDOWS
    static bool attempted = false;
    if (attempted)
        return;
    // Set before any attempt, so a failure is not retried.
    attempted = true;

    juce::DynamicLibrary kernel;
    if (!kernel.open ("kernel32.dll"))
        return;

    using GetModuleHandleExW = int (__stdcall*) (unsigned long, const wchar_t*, void**);
    if (auto* pin = (GetModuleHandleExW) kernel.getFunction ("GetModuleHandleExW"))
    {
        // Pinned modules stay loaded until the process ends; a library not loaded yet is skipped,
        // since the call loads nothing.
        constexpr unsigned long pinFlag = 1; // GET_MODULE_HANDLE_EX_FLAG_PIN
        for (auto* name : { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll", L"dwrite.dll" })
        {
            void* module = nullptr;
            pin (pinFlag, name, &module);
        }
    }
    kernel.close();
#endif
}
} // namespace zell
