# The browser build's libraries, in place of the system's: configured through emscripten's toolchain
# (`emcmake cmake ...`, see `./dev web`). SDL2, SDL2_mixer and Bullet come from HOLDOUT_WEB_DEPS, built there by
# tools/web-deps.sh from Debian's sources; Recast/Detour is built here from its sources; the
# header-only libraries are the system's headers, which hold nothing of the host's machine code.

set(HOLDOUT_WEB_DEPS "" CACHE PATH "Prefix where tools/web-deps.sh installed SDL2 and Bullet for the browser")
set(HOLDOUT_RECAST_SOURCE_DIR "${PROJECT_SOURCE_DIR}/../shared/third_party/recastnavigation"
    CACHE PATH "Recast/Detour sources (upstream commit e75adf8); fetched when the folder does not exist")
if(NOT EXISTS "${HOLDOUT_WEB_DEPS}/lib/libSDL2.a")
    message(FATAL_ERROR "HOLDOUT_WEB_DEPS (${HOLDOUT_WEB_DEPS}) holds no SDL2 for the browser: run tools/web-deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${HOLDOUT_WEB_DEPS}")

# emscripten brings an SDL2 package of its own that downloads its port: this one is ours.
find_package(SDL2 CONFIG REQUIRED PATHS "${HOLDOUT_WEB_DEPS}/lib/cmake/SDL2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
    set_target_properties(SDL2::SDL2-static PROPERTIES IMPORTED_GLOBAL TRUE)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
find_package(SDL2_mixer CONFIG REQUIRED PATHS "${HOLDOUT_WEB_DEPS}/lib/cmake/SDL2_mixer" NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
    set_target_properties(SDL2_mixer::SDL2_mixer-static PROPERTIES IMPORTED_GLOBAL TRUE)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
endif()

set(BULLET_INCLUDE_DIRS "${HOLDOUT_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES)
foreach(lib BulletDynamics BulletCollision LinearMath)
    list(APPEND BULLET_LIBRARIES "${HOLDOUT_WEB_DEPS}/lib/lib${lib}.a")
endforeach()

if(EXISTS "${HOLDOUT_RECAST_SOURCE_DIR}/CMakeLists.txt")
    set(recast_source "${HOLDOUT_RECAST_SOURCE_DIR}")
else()
    include(FetchContent)
    FetchContent_Declare(recastnavigation
        GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
        GIT_TAG e75adf8)
    FetchContent_GetProperties(recastnavigation)
    if(NOT recastnavigation_POPULATED)
        FetchContent_Populate(recastnavigation)
    endif()
    set(recast_source "${recastnavigation_SOURCE_DIR}")
endif()
set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory("${recast_source}" "${CMAKE_BINARY_DIR}/recastnavigation" EXCLUDE_FROM_ALL SYSTEM)
set(RECAST_INCLUDE_DIR "")
set(RECAST_LIB Recast)
set(DETOUR_LIB Detour)

# Header-only libraries: their folders are linked into the build tree, so that the host's /usr/include
# never stands on the compiler's path beside emscripten's own C library.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(dir nlohmann stb CLI)
    find_path(host_${dir} ${dir} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY "${host_headers}")
    file(CREATE_LINK "${host_${dir}}/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()
foreach(target nlohmann_json::nlohmann_json PkgConfig::STB CLI11::CLI11)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")
endforeach()

# The loader reports bad content by catching the JSON library's exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Its compiler warns at every coroutine that <experimental/coroutine> goes away in a later version;
# engine/time/Coroutine.h takes <coroutine> as soon as the library has it.
add_compile_options(-Wno-deprecated-experimental-coroutine)
