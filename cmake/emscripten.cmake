# Building for the browser with Debian's Emscripten: WebAssembly and its
# JavaScript glue, on the libraries Debian builds for it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The conversion reports file failures and interruptions by throwing;
# Emscripten leaves catching out unless asked.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# Debian's Emscripten finds the JavaScript optimiser's modules (acorn) only
# through NODE_PATH.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Where scripts/web-deps installs what Debian has no WebAssembly build of
# (libical), for find_package to look in.
get_filename_component(MIRAVEL_CROSS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/deps/web ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${MIRAVEL_CROSS_DEPS})
