#!/usr/bin/env bash
# Builds the libraries holdout links for the browser (SDL2, SDL2_mixer and Bullet from Debian's source
# packages) into PREFIX, once: a finished library is kept and not built again.
#   tools/web-deps.sh PREFIX
# Needs emscripten (emcmake) and `apt-get source` (a deb-src entry: see ensure_source_entry).
set -euo pipefail
prefix=$(realpath -m "$1")
work="$prefix/../src"
mkdir -p "$prefix" "$work"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# apt-get source needs a deb-src entry for the machine's own suite. It is derived from the machine's
# own entry for that suite (same address, suite and components) into a file of its own, so that no
# other source list changes and no address is written anywhere but on this machine.
ensure_source_entry() {
    local list=/etc/apt/sources.list.d/holdout-deb-src.sources
    [ -f "$list" ] && return 0
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "web-deps: no VERSION_CODENAME in /etc/os-release" >&2; return 1; }
    # A machine that has source entries already needs none of ours.
    if grep -rqsE "^[[:space:]]*deb-src[[:space:]].*[[:space:]]$codename[[:space:]]|^Types:.*deb-src" \
        /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local entry=""
    # Deb822 stanzas (*.sources): the first "Types: deb" stanza whose Suites name the codename.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        entry=$(awk -v want="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " want " ") && uris != "") {
                    printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, want, comps
                    if (signed != "") printf "Signed-By: %s\n", signed
                    found = 1; exit
                }
                types = uris = suites = comps = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = $1; sub(/:$/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
              if (key == "Types") types = val; else if (key == "URIs") uris = val
              else if (key == "Suites") suites = val; else if (key == "Components") comps = val
              else if (key == "Signed-By") signed = val }
            END { if (!found) flush() }' "$f")
        [ -n "$entry" ] && break
    done
    # One-line entries (sources.list, *.list): "deb [options] URI SUITE COMPONENTS...".
    if [ -z "$entry" ]; then
        local line
        line=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v want="$codename" '$1 == "deb" { i = 2; signed = ""
                if ($2 ~ /^\[/) { for (; i <= NF; i++) { if ($i ~ /signed-by=/) { signed = $i
                    sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) } if ($i ~ /\]$/) break } i++ }
                if ($(i + 1) == want) { comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
                print $i "|" comps "|" signed; exit } }')
        if [ -n "$line" ]; then
            local uri=${line%%|*} rest=${line#*|}
            entry=$(printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n' "$uri" "$codename" "${rest%%|*}")
            [ -n "${rest#*|}" ] && entry+=$(printf '\nSigned-By: %s' "${rest#*|}")
        fi
    fi
    [ -n "$entry" ] || { echo "web-deps: no package source entry for $codename found to derive deb-src from" >&2; return 1; }
    echo "web-deps: adding a deb-src entry for $codename in $list"
    printf '%s\n' "$entry" | $sudo tee "$list" > /dev/null
    $sudo apt-get update -q
}

# source PACKAGE: unpacks Debian's source of PACKAGE under $work once; prints its folder.
source_dir() {
    local pkg=$1 dir
    dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)
    if [ -z "$dir" ]; then
        ensure_source_entry >&2
        (cd "$work" && apt-get source -q "$pkg" >&2)
        dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)
    fi
    [ -n "$dir" ] || { echo "web-deps: apt-get source $pkg gave no folder" >&2; return 1; }
    echo "$dir"
}

jobs=${HOLDOUT_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    src=$(source_dir libsdl2 libsdl2)
    emcmake cmake -S "$src" -B "$work/build-sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    cmake --build "$work/build-sdl2" -j "$jobs"
    cmake --install "$work/build-sdl2"
fi

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
    src=$(source_dir bullet bullet)
    emcmake cmake -S "$src" -B "$work/build-bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DINSTALL_LIBS=ON -DBUILD_SHARED_LIBS=OFF
    cmake --build "$work/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
    # Installs only the libraries built above (the full install wants every target).
    mkdir -p "$prefix/lib" "$prefix/include/bullet"
    find "$work/build-bullet/src" -name '*.a' -exec cp {} "$prefix/lib/" \;
    (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi

# Sound: SDL2_mixer over the SDL2 above, with every codec off (holdout's clips are raw chunks made in
# memory).
if [ ! -f "$prefix/lib/libSDL2_mixer.a" ]; then
    src=$(source_dir libsdl2-mixer libsdl2-mixer)
    emcmake cmake -S "$src" -B "$work/build-sdl2-mixer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
    cmake --build "$work/build-sdl2-mixer" -j "$jobs"
    cmake --install "$work/build-sdl2-mixer"
fi
