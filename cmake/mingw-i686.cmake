# Cross-build for 32-bit Windows with Debian's mingw-w64 (the posix thread model, which
# has std::thread and so builds GoogleTest). The module needs only system DLLs: libgcc
# and libstdc++ are linked in statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(KT7M_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KT7M_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KT7M_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KT7M_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${KT7M_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${KT7M_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Tests and panelhost.exe run under wine.
find_program(KT7M_WINE wine)
if(KT7M_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KT7M_WINE})
endif()
