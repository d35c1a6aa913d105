/*
 * Opens SDL 2 at run time and fills the SdlLibrary table of function pointers by name through the
 * platform's loader. load tries once and keeps the table, or the failure text, in statics, so
 * every later call gives the same answer without touching the loader again. inProcess only asks
 * whether the library is mapped already and never loads it. listsAPad and padMayBePlugged look for
 * a pad in the kernel's input device list, so that SDL need not be loaded to find out.
 */
#include "ui/input/sdl_library.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace poyonpa {

namespace {

#ifdef _WIN32
constexpr const char *kLibraryName = "SDL2.dll";
void *openLibrary(bool onlyIfLoaded)
{
    // GetModuleHandleW only finds a module that is loaded already, while LoadLibraryW loads it.
    return onlyIfLoaded ? static_cast<void *>(GetModuleHandleW(L"SDL2.dll"))
                        : static_cast<void *>(LoadLibraryW(L"SDL2.dll"));
}
void *symbol(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr const char *kLibraryName = "libSDL2-2.0.so.0";
void *openLibrary(bool onlyIfLoaded)
{
    // With RTLD_NOLOAD dlopen returns null unless the library is mapped already, so inProcess
    // never loads it.
    return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | (onlyIfLoaded ? RTLD_NOLOAD : 0));
}
void *symbol(void *library, const char *name) { return dlsym(library, name); }
#endif

template <typename Function>
bool resolve(void *library, Function &to, const char *name)
{
    // A symbol that is not found leaves the pointer null, which the caller reads as failure.
    to = reinterpret_cast<Function>(symbol(library, name));
    return to != nullptr;
}

} // namespace

SdlLibrary *SdlLibrary::load(std::string &why)
{
    // A failed load is never retried: later calls hand back the same reason.
    static SdlLibrary sdl;
    static std::string failed;
    static bool tried = false;
    if (tried) {
        why = failed;
        return failed.empty() ? &sdl : nullptr;
    }
    tried = true;
    void *library = openLibrary(false);
    if (!library) {
        failed = std::string(kLibraryName) + " not found";
        why = failed;
        return nullptr;
    }
    // Never closed: SDL keeps threads and handlers of its own while it runs.
    const char *missing = nullptr;
    // Every name is still tried after one fails, but only the first missing one is reported.
    auto need = [&](auto &to, const char *name) {
        if (!resolve(library, to, name) && !missing)
            missing = name;
    };
    need(sdl.setHint, "SDL_SetHint");
    need(sdl.initSubSystem, "SDL_InitSubSystem");
    need(sdl.quitSubSystem, "SDL_QuitSubSystem");
    need(sdl.getError, "SDL_GetError");
    need(sdl.pollEvent, "SDL_PollEvent");
    need(sdl.numJoysticks, "SDL_NumJoysticks");
    need(sdl.isGameController, "SDL_IsGameController");
    need(sdl.joystickGetDeviceInstanceId, "SDL_JoystickGetDeviceInstanceID");
    need(sdl.gameControllerOpen, "SDL_GameControllerOpen");
    need(sdl.gameControllerClose, "SDL_GameControllerClose");
    need(sdl.gameControllerGetButton, "SDL_GameControllerGetButton");
    need(sdl.gameControllerGetAxis, "SDL_GameControllerGetAxis");
    // Optional: its absence leaves the pointer null without failing the load.
    resolve(library, sdl.gameControllerPath, "SDL_GameControllerPath");
    if (missing) {
        failed = std::string(kLibraryName) + " lacks " + missing;
        why = failed;
        return nullptr;
    }
    return &sdl;
}

bool SdlLibrary::inProcess() { return openLibrary(true) != nullptr; }

bool listsAPad(std::string_view devices)
{
    // BTN_JOYSTICK (0x120) up to the last gamepad button (0x13e).
    constexpr std::size_t kFirstButton = 0x120, kLastButton = 0x13f;
    // With 64-bit words, bit 0x120 (288) is bit 32 of word 4, counted from the right.
    constexpr std::size_t kWordBits = 8 * sizeof(long); // as the kernel prints its bitmaps
    while (!devices.empty()) {
        const std::size_t end = devices.find('\n');
        std::string_view line = devices.substr(0, end);
        devices.remove_prefix(end == std::string_view::npos ? devices.size() : end + 1);
        if (line.starts_with("H: Handlers=")) {
            line.remove_prefix(12);
            // Only a whole handler name counts: "js" at the start or after a space, followed by a
            // digit, as in "kbd js0".
            for (std::size_t at = line.find("js"); at != std::string_view::npos; at = line.find("js", at + 1))
                if ((at == 0 || line[at - 1] == ' ') && at + 2 < line.size() && line[at + 2] >= '0' &&
                    line[at + 2] <= '9')
                    return true;
        } else if (line.starts_with("B: KEY=")) {
            line.remove_prefix(7);
            // Words of the bitmap, the highest first.
            std::vector<unsigned long long> words;
            while (!line.empty()) {
                const std::size_t space = line.find(' ');
                const std::string_view word = line.substr(0, space);
                unsigned long long value = 0;
                // A word that does not parse leaves value at 0; empty words are skipped below.
                std::from_chars(word.data(), word.data() + word.size(), value, 16);
                if (!word.empty())
                    words.push_back(value);
                line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
            }
            // kLastButton is exclusive, so the bits tested run from 0x120 to 0x13e.
            for (std::size_t bit = kFirstButton; bit < kLastButton; ++bit) {
                const std::size_t word = bit / kWordBits;
                // The highest word is printed first, so word 0 is the last entry.
                if (word < words.size() && (words[words.size() - 1 - word] >> (bit % kWordBits) & 1))
                    return true;
            }
        }
    }
    return false;
}

bool padMayBePlugged()
{
#ifdef __linux__
    // A file that cannot be read gives an empty string, and so false.
    std::ifstream file("/proc/bus/input/devices");
    const std::string devices((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return listsAPad(devices);
#else
    // No cheap check here, so the caller goes on to load SDL.
    return true;
#endif
}

} // namespace poyonpa
