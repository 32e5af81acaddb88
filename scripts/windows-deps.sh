#!/usr/bin/env bash
# Builds the Windows libraries the whole program links statically, from Debian's own source
# packages, with Debian's MinGW-w64: OpenSSL, libssh2 (on OpenSSL, for Ed25519 and ECDSA host
# keys), libcurl, expat (the XML of N1MM Logger+'s broadcasts), and a static Qt (Core, Gui,
# Widgets, Test; the windows and offscreen platform plugins, the Windows style); and xxHash's
# header, whose functions are inlined where they are used. Each goes once per machine into a
# folder of the cache named by its version and build options, so that a changed option builds
# it anew:
#   ${XDG_CACHE_HOME:-~/.cache}/tarnwick/windows/<name>-<version>-<hash of the options>/
# The last line printed holds the install folders, separated by ';' (the value of
# TARNWICK_WINDOWS_PREFIXES, cmake/mingw-w64-x86_64.cmake); progress goes to stderr.
#   scripts/windows-deps.sh            every library
#   scripts/windows-deps.sh qt|curl|expat|xxhash   Qt only, OpenSSL, libssh2 and libcurl only,
#                                            expat only, or xxHash only
#   scripts/windows-deps.sh core       OpenSSL, expat and xxHash only (the Qt-free core)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
what="${1:-all}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick/windows"
mkdir -p "$cache"
jobs=2
triplet=x86_64-w64-mingw32
compiler_version="$("$triplet-g++-posix" -dumpversion)"

log() { echo "windows-deps: $*" >&2; }

# Debian's source packages, fetched with a sources list and a state folder of our own: the
# machine's apt sources stay as they are.
apt_dir="$cache/apt"
apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o Dir::State::Status="$apt_dir/status" -o APT::Sandbox::User=root -q
)
fetched=0
fetch_source() {  # name version: extracts <name>_<version>* into $cache/src, prints its folder
    local name="$1" version="$2" dir
    mkdir -p "$cache/src"
    dir="$(find "$cache/src" -maxdepth 1 -type d -name "$name-$version*" | head -n 1)"
    if [ -z "$dir" ]; then
        if [ "$fetched" -eq 0 ]; then
            mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/cache/archives/partial"
            touch "$apt_dir/status"
            local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
            {
                echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main"
                echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main"
            } >"$apt_dir/sources.list"
            apt-get "${apt_opts[@]}" update >&2
            fetched=1
        fi
        (cd "$cache/src" && apt-get "${apt_opts[@]}" source "$name" >&2)
        dir="$(find "$cache/src" -maxdepth 1 -type d -name "$name-$version*" | head -n 1)"
        [ -n "$dir" ] || { log "Debian's $name source is not version $version"; exit 1; }
    fi
    echo "$dir"
}

# The cache folder of one library: name, version and a hash of everything that shapes the build.
key_dir() {  # name version options...
    local name="$1" version="$2"
    shift 2
    echo "$cache/$name-$version-$(printf '%s\n' "$compiler_version" "$@" | sha256sum | cut -c1-12)"
}

# A toolchain file of the cache's own, so that a library's CMake files never point into a
# working tree that may move.
toolchain="$cache/mingw-w64-x86_64.cmake"
cp "$here/cmake/mingw-w64-x86_64.cmake" "$toolchain.new"
if cmp -s "$toolchain.new" "$toolchain"; then rm "$toolchain.new"; else mv "$toolchain.new" "$toolchain"; fi

timed() {  # label minutes command...: runs a build once, saying beforehand how long it takes
    local label="$1" minutes="$2" start
    shift 2
    log "building $label once for this machine (about $minutes minutes on two cores)"
    start=$(date +%s)
    "$@"
    log "$label built in $(( ($(date +%s) - start + 30) / 60 )) minutes"
}

# cmake_library SOURCE_NAME[/SUBFOLDER] VERSION DIR PREFIXES OPTIONS...: a library with a CMake
# build (in SUBFOLDER of its source, if given), configured with the options, built and installed
# into DIR/prefix; PREFIXES are the folders of the libraries it needs. A build that was cut off
# (same folder, so the same options) goes on where it stopped. A function named in
# $after_configure runs between configuring and building, in the build folder.
after_configure=
cmake_library() {
    local name="${1%%/*}" sub="" version="$2" dir="$3" needs="$4" src
    [ "$name" = "$1" ] || sub="/${1#*/}"
    shift 4
    src="$(fetch_source "$name" "$version")$sub"
    rm -rf "$dir/prefix"
    cmake -S "$src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTARNWICK_WINDOWS_PREFIXES="$needs" \
        -DCMAKE_INSTALL_PREFIX="$dir/prefix" "$@" >&2
    [ -z "$after_configure" ] || (cd "$dir/build" && "$after_configure")
    cmake --build "$dir/build" --parallel "$jobs" >&2
    cmake --install "$dir/build" >&2
    rm -rf "$dir/build"
    touch "$dir/done"
}

openssl_version=3.0
openssl_opts=(mingw64 no-shared no-tests no-module no-legacy no-engine no-comp)
openssl_dir="$(key_dir openssl "$openssl_version" "${openssl_opts[@]}")"
build_openssl() {
    local src
    src="$(fetch_source openssl "$openssl_version")"
    rm -rf "$openssl_dir" && mkdir -p "$openssl_dir/build"
    (
        cd "$openssl_dir/build"
        CC="$triplet-gcc-posix" AR="$triplet-ar" RANLIB="$triplet-ranlib" RC="$triplet-windres" \
            "$src/Configure" "${openssl_opts[@]}" --prefix="$openssl_dir/prefix" --libdir=lib \
            --openssldir="C:/Program Files/Common Files/SSL" >&2
        make -j"$jobs" build_libs >&2
        make install_dev >&2
    )
    rm -rf "$openssl_dir/build"
    touch "$openssl_dir/done"
}

libssh2_version=1.10
libssh2_opts=(-DCRYPTO_BACKEND=OpenSSL -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF
    -DBUILD_TESTING=OFF -DENABLE_ZLIB_COMPRESSION=OFF -DOPENSSL_USE_STATIC_LIBS=ON)
libssh2_dir="$(key_dir libssh2 "$libssh2_version" "${libssh2_opts[@]}" "$openssl_dir")"
build_libssh2() {
    cmake_library libssh2 "$libssh2_version" "$libssh2_dir" "$openssl_dir/prefix" \
        "${libssh2_opts[@]}"
}

curl_version=7.88.1
curl_opts=(-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF
    -DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=ON -DCURL_USE_LIBSSH2=ON -DCURL_ZLIB=OFF
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_DISABLE_LDAP=ON
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none)
curl_dir="$(key_dir curl "$curl_version" "${curl_opts[@]}" "$libssh2_dir")"
build_curl() {
    cmake_library curl "$curl_version" "$curl_dir" "$openssl_dir/prefix;$libssh2_dir/prefix" \
        "${curl_opts[@]}"
}

# expat: the library alone, static (its users get XML_STATIC from its CMake package). Debian's
# security patches test "#if XML_DTD == 1", as Debian's own autotools build defines it; the CMake
# build defines XML_DTD empty, so its configuration header is given the 1.
expat_version=2.5.0
expat_opts=(-DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF)
expat_dir="$(key_dir expat "$expat_version" "${expat_opts[@]}" xml_dtd_1)"
expat_dtd_value() { sed -i 's/^#define XML_DTD *$/#define XML_DTD 1/' expat_config.h; }
build_expat() {
    after_configure=expat_dtd_value
    cmake_library expat/expat "$expat_version" "$expat_dir" "" "${expat_opts[@]}"
    after_configure=
}

# xxHash: its one header (the core uses it with XXH_INLINE_ALL), nothing to build.
xxhash_version=0.8.1
xxhash_dir="$(key_dir xxhash "$xxhash_version" header-only)"
build_xxhash() {
    local src
    src="$(fetch_source xxhash "$xxhash_version")"
    rm -rf "$xxhash_dir" && mkdir -p "$xxhash_dir/prefix/include"
    cp "$src/xxhash.h" "$xxhash_dir/prefix/include/"
    touch "$xxhash_dir/done"
}

# Qt: the host tools (moc, uic, rcc) are Debian's qt6-base-dev-tools of the same version. Off:
# what the program does not use, the Wacom tablet header that Debian's source leaves out, and
# OpenGL with its run-time choice (the windows platform plugin of 6.4.2 needs both off or both on).
# Direct2D is off, and with it the DirectWrite 3 font database, which 6.4.2 builds only with
# Direct2D while its windows platform plugin asks for it all the same: fonts come from GDI's
# font database.
qt_version=6.4.2
qt_opts=(-DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF)
qt_dir="$(key_dir qt "$qt_version" "${qt_opts[@]}")"
build_qt() {
    cmake_library qt6-base "$qt_version" "$qt_dir" "" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_opts[@]}"
}

if [ "$what" = all ] || [ "$what" = curl ] || [ "$what" = core ]; then
    [ -e "$openssl_dir/done" ] || timed "OpenSSL $openssl_version for Windows" 3 build_openssl
fi
if [ "$what" = all ] || [ "$what" = curl ]; then
    [ -e "$libssh2_dir/done" ] || timed "libssh2 $libssh2_version for Windows" 1 build_libssh2
    [ -e "$curl_dir/done" ] || timed "libcurl $curl_version for Windows" 3 build_curl
fi
if [ "$what" = all ] || [ "$what" = core ] || [ "$what" = expat ]; then
    [ -e "$expat_dir/done" ] || timed "expat $expat_version for Windows" 1 build_expat
fi
if [ "$what" = all ] || [ "$what" = core ] || [ "$what" = xxhash ]; then
    [ -e "$xxhash_dir/done" ] || build_xxhash
fi
if [ "$what" = all ] || [ "$what" = qt ]; then
    [ -e "$qt_dir/done" ] || timed "Qt $qt_version for Windows" 30 build_qt
fi
echo "$qt_dir/prefix;$curl_dir/prefix;$libssh2_dir/prefix;$openssl_dir/prefix;$expat_dir/prefix;$xxhash_dir/prefix"
