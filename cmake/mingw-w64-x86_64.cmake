# Cross-build for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix): cmake --preset windows-cross, or
# cmake --preset windows with Qt for Windows in CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(POYONPA_MINGW x86_64-w64-mingw32)
# The posix flavour: std::thread and friends, which the win32 one lacks.
set(CMAKE_C_COMPILER ${POYONPA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${POYONPA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${POYONPA_MINGW}-windres)

# Libraries for Windows live in the MinGW root, and in the prefixes named on
# the command line (a Qt built for Windows): a path below a root is taken as
# it stands.
set(CMAKE_FIND_ROOT_PATH /usr/${POYONPA_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: programs and DLLs run with no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
