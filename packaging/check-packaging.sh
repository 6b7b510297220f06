#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks the installed tree and the Debian package of Tastorun.
#
# Usage: packaging/check-packaging.sh BUILD_DIR SCRATCH_DIR
#
#   BUILD_DIR    a CMake build directory in which the `tastorun` target is built
#   SCRATCH_DIR  a folder for the install prefix, the .deb and logs
#                (its subfolders prefix/, deb/, extract/ and logs/ are recreated)
#
# With CI=true and running as root the .deb is installed with apt-get, checked
# and purged again; otherwise it is only unpacked with dpkg-deb -x.
#
# If TASTORUN_INSTALLED_PROGRAM_CHECK names a script of the display-server
# harness (tests/harness, with tests/ on PYTHONPATH), the installed program
# is started with it on a virtual X server of its own.
#
# The .deb must leave lintian with no error or warning.
#
# Needs: cmake/cpack, desktop-file-validate (desktop-file-utils),
# appstreamcli (appstream), dpkg-deb and dpkg-shlibdeps (dpkg-dev), lintian.

set -euo pipefail

readonly APP_ID=org.tastorun.Tastorun
readonly PKG=tastorun

passed=0
failed=0

pass() { passed=$((passed + 1)); printf 'PASS: %s\n' "$1"; }
fail() { failed=$((failed + 1)); printf 'FAIL: %s\n' "$1"; }

# check DESCRIPTION COMMAND [ARG...]: PASS if the command succeeds.
check() {
    local desc=$1
    shift
    if "$@"; then pass "$desc"; else fail "$desc"; fi
}

summary() {
    printf 'packaging: %d passed, %d failed\n' "$passed" "$failed"
}

# Stop at once: later checks make no sense without this step.
die() {
    fail "$1"
    if [[ -n ${2:-} && -s $2 ]]; then
        printf -- '--- last lines of %s ---\n' "$2"
        tail -n 40 "$2"
        printf -- '---\n'
    fi
    summary
    exit 1
}

# run_logged LOG COMMAND [ARG...]: runs the command with its output in LOG.
run_logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1
}

# Starts the installed program on a virtual X server, where the check is
# set up, and has it ask for the name and leave.
start_and_wait_for_prompt() {
    local binary=$1
    if [[ -z ${TASTORUN_INSTALLED_PROGRAM_CHECK:-} ]]; then
        printf 'SKIP: start %s (TASTORUN_INSTALLED_PROGRAM_CHECK is not set)\n' "$binary"
        return 0
    fi
    mkdir -p "$logs/screenshots"
    if run_logged "$logs/program-starts.log" python3 "$TASTORUN_INSTALLED_PROGRAM_CHECK" \
            --session x11 "$binary" "$logs/screenshots"; then
        pass "$binary starts, asks the name and leaves"
    else
        fail "$binary starts, asks the name and leaves"
        tail -n 40 "$logs/program-starts.log"
    fi
}

# png_has_size FILE WIDTH HEIGHT: the PNG signature and IHDR size match.
png_has_size() {
    local file=$1 width=$2 height=$3 sig dims
    sig=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
    [[ $sig == 89504e470d0a1a0a ]] || return 1
    # IHDR data starts at byte 16: 4-byte big-endian width, then height.
    read -r -a dims < <(od -An -tu1 -j16 -N8 "$file")
    (( ${#dims[@]} == 8 )) || return 1
    local w=$(( (dims[0] << 24) | (dims[1] << 16) | (dims[2] << 8) | dims[3] ))
    local h=$(( (dims[4] << 24) | (dims[5] << 16) | (dims[6] << 8) | dims[7] ))
    (( w == width && h == height ))
}

# no_output_matching PATTERN FILE: FILE has no line matching PATTERN.
no_output_matching() {
    ! grep -Eiq -- "$1" "$2"
}

is_executable_file() { [[ -f $1 && -x $1 ]]; }

# desktop_key FILE KEY: value of KEY in the [Desktop Entry] group.
desktop_key() {
    sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1" | head -n 1
}

if (( $# != 2 )); then
    printf 'usage: %s BUILD_DIR SCRATCH_DIR\n' "${0##*/}" >&2
    exit 2
fi

build=$(realpath -m -- "$1")
scratch=$(realpath -m -- "$2")

[[ -f $build/CMakeCache.txt ]] || die "build directory $build has CMakeCache.txt (is configured)"
[[ -f $build/CPackConfig.cmake ]] || die "build directory $build has CPackConfig.cmake"

for tool in cmake cpack desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || die "required tool '$tool' is installed"
done

prefix=$scratch/prefix
debdir=$scratch/deb
extract=$scratch/extract
logs=$scratch/logs
mkdir -p "$scratch"
rm -rf -- "$prefix" "$debdir" "$extract" "$logs"
mkdir -p "$prefix" "$debdir" "$extract" "$logs"

# --- cmake --install ---------------------------------------------------------

run_logged "$logs/install.log" cmake --install "$build" --prefix "$prefix" ||
    die "cmake --install $build --prefix $prefix" "$logs/install.log"
pass "cmake --install into $prefix"

# Paths relative to the prefix; the .deb holds the same under usr/.
readonly -a installed_files=(
    "bin/$PKG"
    "share/applications/$APP_ID.desktop"
    "share/metainfo/$APP_ID.metainfo.xml"
    "share/icons/hicolor/32x32/apps/$APP_ID.png"
    "share/icons/hicolor/48x48/apps/$APP_ID.png"
    "share/icons/hicolor/128x128/apps/$APP_ID.png"
    "share/icons/hicolor/256x256/apps/$APP_ID.png"
    "share/icons/hicolor/scalable/apps/$APP_ID.svg"
    "share/man/man1/$PKG.1.gz"
    "share/doc/$PKG/copyright"
    "share/doc/$PKG/changelog.gz"
    "share/doc/$PKG/LICENSE"
)

for f in "${installed_files[@]}"; do
    check "installed: $f" test -s "$prefix/$f"
done
check "installed bin/$PKG is an executable file" is_executable_file "$prefix/bin/$PKG"

for size in 32 48 128 256; do
    f=share/icons/hicolor/${size}x${size}/apps/$APP_ID.png
    if [[ -f $prefix/$f ]]; then
        check "$f is a ${size}x${size} PNG" png_has_size "$prefix/$f" "$size" "$size"
    fi
done

svg=$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg
if [[ -f $svg ]]; then
    check "scalable icon is an SVG document" grep -q '<svg' "$svg"
fi

check "installed LICENSE is the GNU GPL version 3" \
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$prefix/share/doc/$PKG/LICENSE"

# --- desktop file ------------------------------------------------------------

desktop=$prefix/share/applications/$APP_ID.desktop
if [[ -f $desktop ]]; then
    if desktop-file-validate "$desktop" >"$logs/desktop-file-validate.log" 2>&1 &&
        no_output_matching '(error|warning):' "$logs/desktop-file-validate.log"; then
        pass "desktop-file-validate $APP_ID.desktop"
    else
        fail "desktop-file-validate $APP_ID.desktop"
        cat "$logs/desktop-file-validate.log"
    fi
    exec_value=$(desktop_key "$desktop" Exec)
    icon_value=$(desktop_key "$desktop" Icon)
    check "desktop file Exec=$PKG (is '$exec_value')" test "$exec_value" = "$PKG"
    check "desktop file Icon=$APP_ID (is '$icon_value')" test "$icon_value" = "$APP_ID"
fi

# --- AppStream metainfo ------------------------------------------------------

metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
if [[ -f $metainfo ]]; then
    if appstreamcli validate --no-net "$metainfo" >"$logs/appstream.log" 2>&1; then
        pass "appstreamcli validate --no-net $APP_ID.metainfo.xml"
    else
        fail "appstreamcli validate --no-net $APP_ID.metainfo.xml"
        cat "$logs/appstream.log"
    fi
    if appstreamcli validate-tree --no-net "$prefix" >"$logs/appstream-tree.log" 2>&1; then
        pass "appstreamcli validate-tree --no-net on the install prefix"
    else
        fail "appstreamcli validate-tree --no-net on the install prefix"
        cat "$logs/appstream-tree.log"
    fi
fi

# --- manual page -------------------------------------------------------------

manpage=$prefix/share/man/man1/$PKG.1.gz
if [[ -f $manpage ]]; then
    if command -v man >/dev/null; then
        if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" \
            >"$logs/man.txt" 2>"$logs/man.err" &&
            [[ ! -s $logs/man.err ]] &&
            grep -q '^NAME' "$logs/man.txt" && grep -q '^SYNOPSIS' "$logs/man.txt"; then
            pass "man -l $PKG.1.gz renders without warnings"
        else
            fail "man -l $PKG.1.gz renders without warnings"
            cat "$logs/man.err"
        fi
    else
        printf 'SKIP: man -l %s.1.gz (man is not installed)\n' "$PKG"
    fi
fi

# --- the version, said once ----------------------------------------------------

# The project's version (CMake's) is the one the manual page, the newest
# release of the metainfo and the change log name.
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [[ -f $manpage ]]; then
    check "the manual page names Tastorun $project_version" \
        grep -q "^\.TH TASTORUN 1 [0-9-]* \"Tastorun $project_version\"" <(zcat "$manpage")
fi
if [[ -f $metainfo ]]; then
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
    check "the metainfo's newest release is $project_version (is '$newest')" \
        test "$newest" = "$project_version"
fi
changelog=$prefix/share/doc/$PKG/changelog.gz
if [[ -f $changelog ]]; then
    check "the change log's newest entry is $project_version" \
        grep -q "^$PKG ($project_version) " <(zcat "$changelog" | head -n 1)
fi

# --- cpack -G DEB ------------------------------------------------------------

(cd "$build" && cpack -G DEB -B "$debdir" --config "$build/CPackConfig.cmake") \
    >"$logs/cpack.log" 2>&1 || die "cpack -G DEB" "$logs/cpack.log"
pass "cpack -G DEB -B $debdir"

shopt -s nullglob
debs=("$debdir"/*.deb)
shopt -u nullglob
(( ${#debs[@]} == 1 )) || die "cpack made exactly one .deb in $debdir (found ${#debs[@]})"
deb=$(realpath -- "${debs[0]}")

arch=$(dpkg --print-architecture)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
check "package file name $(basename "$deb") is ${PKG}_${version}_${arch}.deb" \
    test "$(basename "$deb")" = "${PKG}_${version}_${arch}.deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "deb Package: $PKG" test "$(field Package)" = "$PKG"
check "deb Version: $version" test "$(field Version)" = "$version"
check "deb Architecture: $arch" test "$(field Architecture)" = "$arch"
check "deb Section: education" test "$(field Section)" = "education"
check "deb Maintainer: Tastorun developers <team@tastorun.org>" \
    test "$(field Maintainer)" = "Tastorun developers <team@tastorun.org>"
check "deb Description is set" test -n "$(field Description)"

depends=$(field Depends)
printf '      Depends: %s\n' "$depends"
check "deb Depends is not empty" test -n "$depends"
check "deb Depends mentions libqt6widgets6" grep -q 'libqt6widgets6' <<<"$depends"
check "deb Depends mentions qt6-wayland" grep -qw 'qt6-wayland' <<<"$depends"
# The Wayland clipboard is built where libwayland-client was found.
if readelf -d "$build/src/app/tastorun" 2>/dev/null | grep -q 'libwayland-client'; then
    check "deb Depends mentions libwayland-client0" grep -q 'libwayland-client0' <<<"$depends"
fi

dpkg-deb -c "$deb" >"$logs/deb-contents.txt" || die "dpkg-deb -c $(basename "$deb")"
# Paths without the leading "./"; directories end in "/".
awk '{ sub(/^\.\//, "", $6); print $6 }' "$logs/deb-contents.txt" >"$logs/deb-paths.txt"

for f in "${installed_files[@]}"; do
    check "deb holds usr/$f" grep -qxF "usr/$f" "$logs/deb-paths.txt"
done
check "deb holds nothing outside usr/" no_output_matching '^(usr[^/]|[^u]|u[^s]|us[^r])' \
    "$logs/deb-paths.txt"
check "deb holds nothing under usr/local/" no_output_matching '^usr/local/' "$logs/deb-paths.txt"

# At the default severity: errors and warnings. The output says why.
if lintian --fail-on error,warning "$deb" >"$logs/lintian.log" 2>&1; then
    pass "lintian $(basename "$deb"): no error or warning"
else
    fail "lintian $(basename "$deb"): no error or warning"
    cat "$logs/lintian.log"
fi

# Files (not directories) the package owns, as absolute paths.
mapfile -t deb_files < <(grep -v '/$' "$logs/deb-paths.txt" | grep -v '^$' | sed 's|^|/|')

# --- install and purge, or unpack --------------------------------------------

if [[ ${CI:-} == true && $(id -u) == 0 ]]; then
    if run_logged "$logs/apt-install.log" apt-get install -y "$deb"; then
        pass "apt-get install -y $deb"
        hash -r
        where=$(command -v "$PKG" || true)
        check "command -v $PKG is /usr/bin/$PKG (is '$where')" test "$where" = "/usr/bin/$PKG"
        start_and_wait_for_prompt "/usr/bin/$PKG"
        if run_logged "$logs/apt-purge.log" apt-get purge -y "$PKG"; then
            pass "apt-get purge -y $PKG"
            left=()
            for f in "${deb_files[@]}"; do
                if [[ -e $f || -L $f ]]; then left+=("$f"); fi
            done
            [[ -e /usr/share/doc/$PKG ]] && left+=("/usr/share/doc/$PKG")
            if (( ${#left[@]} == 0 )); then
                pass "no file of the package remains after purge"
            else
                fail "no file of the package remains after purge"
                printf '      left: %s\n' "${left[@]}"
            fi
            check "dpkg no longer knows $PKG as installed" \
                no_output_matching '^Status: install ok installed$' <(dpkg -s "$PKG" 2>/dev/null || true)
        else
            fail "apt-get purge -y $PKG"
            tail -n 40 "$logs/apt-purge.log"
        fi
    else
        fail "apt-get install -y $deb"
        tail -n 40 "$logs/apt-install.log"
    fi
else
    if dpkg-deb -x "$deb" "$extract"; then
        pass "dpkg-deb -x into $extract"
        bin=$extract/usr/bin/$PKG
        check "unpacked usr/bin/$PKG exists and is executable" is_executable_file "$bin"
        if [[ -f $bin ]] && command -v ldd >/dev/null; then
            ldd "$bin" >"$logs/ldd.txt" 2>&1 || true
            check "every shared library of usr/bin/$PKG is found" \
                no_output_matching 'not found' "$logs/ldd.txt"
        fi
        if [[ -x $bin ]]; then
            start_and_wait_for_prompt "$bin"
        fi
    else
        fail "dpkg-deb -x into $extract"
    fi
fi

summary
(( failed == 0 ))
