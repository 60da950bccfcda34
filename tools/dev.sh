#!/usr/bin/env bash
# Builds the program and runs it on the sample course, its tests or its
# benchmark, installing what a fresh Debian 12 machine lacks first.
#
#   bash tools/dev.sh run     build, then open the program on the sample course
#   bash tools/dev.sh test    build, then run every test, then again under the sanitizers
#   bash tools/dev.sh bench   build, then time what the screen shows against the floors
#                             and a browser (about 35 minutes; bench/screen_bench.py
#                             takes --runs, --switches, --test-openings after "bench")
#   bash tools/dev.sh start-bench   build, then time the start to the title picture against a
#                             plain Qt program's, warm and from a cold page cache (cold
#                             needs root; takes --runs N, --baseline BUILD and
#                             --accessibility, the start with a screen reader's bus too)
#   bash tools/dev.sh search-bench  build, then time the course search's index and queries
#                             on the sample course and generated 10 MB and 100 MB courses
#   bash tools/dev.sh package build, then make the Debian package in build/
#   bash tools/dev.sh screenshots  build, then take the pictures in docs/ again
#   bash tools/dev.sh fuzz    build the JPEG decoder's fuzzer with clang, run it 10 minutes
#
# Works as root or as a user with sudo, and may be run again at any time.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build"

packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    qt6-webengine-dev libqt6webenginecore6-bin qt6-translations-l10n
    libjpeg62-turbo-dev libxcb1-dev libfontconfig-dev
    # the course search: its full-text index and snippets, and the stemmers
    libsqlite3-dev libstemmer-dev
    fonts-liberation2 fonts-dejavu-core
    # draws what the symbol fonts of Windows courses stood for
    fonts-symbola
    # reads back the text of a page printed to PDF
    poppler-utils
    # packaging and its checks
    dpkg-dev file groff-base desktop-file-utils appstream lintian
    # a virtual X display with a window manager, the accessibility bus, a
    # reader and a screen reader with a voice, for the title-bar and
    # screen-reader tests
    xvfb xauth openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng
    # the window managers of the common desktops, driven through XTEST, for
    # the desktop tests (mutter also as GNOME's Wayland compositor, with
    # XWayland); marco stops at start without MATE's settings schemas
    python3-xlib xfwm4 mutter xwayland kwin-x11 marco mate-settings-daemon-common
    mate-desktop-common metacity icewm
)

# ESLint for the page scripts (tools/check_scripts.sh), which needs node 18.18
# or later: Debian 12 has 18.20. Only where there is no npm, since a node
# from elsewhere brings its own npm and conflicts with Debian's.
node_packages=(nodejs npm)

# Only the benchmark needs this: the browser it is compared with.
bench_packages=(chromium)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ! command -v npm >/dev/null; then
        missing+=("${node_packages[@]}")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

# Runs CTest with the given arguments on the build in $1 and, when a suite
# fails, lists what failed at the end, where it is not lost among the output.
run_suites() {
    local dir=$1
    shift
    ctest --output-on-failure "$@" && return 0
    echo "Failed:"
    bash "$here/tools/failed_checks.sh" "$dir"
    return 1
}

build_all() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERIN_WERROR=ON
    cmake --build "$build"
}

case "${1:-}" in
run)
    install_missing
    build_all
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "No graphical display: start this command from a desktop session." >&2
        exit 1
    fi
    # The program finds the course in htm/ under its current directory.
    cd "$here"
    exec "$build/talverin"
    ;;
test)
    install_missing
    build_all
    cd "$here"
    cmake --preset sanitize >/dev/null
    # The suites mostly wait on the engine and the displays: the sanitizer
    # build takes the processor they leave, below them in priority. A session
    # of its own can be stopped as one; the kernel schedules each session as a
    # group, so the group itself is put last, or it would take half the
    # processor from the suites whatever the compilers' own niceness.
    sanitize_log=$(mktemp)
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true
                    exec nice -n 19 cmake --build --preset sanitize' >"$sanitize_log" 2>&1 &
    sanitize_build=$!
    # Two at a time: each suite that needs a display starts its own. The long
    # lesson that watches memory with Orca runs by hand (ctest -L long).
    if ! run_suites "$build" --test-dir "$build" -j2 -LE long; then
        kill -- -"$sanitize_build" 2>/dev/null || true
        wait "$sanitize_build" 2>/dev/null || true
        exit 1
    fi
    if ! wait "$sanitize_build"; then
        cat "$sanitize_log"
        exit 1
    fi
    tail -n 1 "$sanitize_log"
    rm -f "$sanitize_log"
    # The same tests again under AddressSanitizer, LeakSanitizer and UBSan, whose
    # options and suppressions come with the preset: any finding fails the run.
    run_suites "$here/build-sanitize" --preset sanitize
    ;;
bench)
    packages+=("${bench_packages[@]}")
    install_missing
    build_all
    cd "$here"
    shift
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/startup_bench"
    # A private display of its own, whatever the caller's session has; the
    # benchmark starts a session bus itself where a window manager wants one.
    runtime=$(mktemp -d)
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        /usr/bin/python3 "$here/bench/screen_bench.py" "$build" "$@"
    rm -rf "$runtime"
    ;;
start-bench)
    install_missing
    build_all
    cd "$here"
    shift
    runtime=$(mktemp -d)
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        /usr/bin/python3 "$here/bench/screen_bench.py" "$build" --start "$@"
    rm -rf "$runtime"
    ;;
search-bench)
    install_missing
    build_all
    shift
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/search_bench" "$@"
    ;;
package)
    install_missing
    build_all
    cpack --config "$build/CPackConfig.cmake" -B "$build"
    ;;
screenshots)
    packages+=(imagemagick)
    install_missing
    build_all
    bash "$here/tools/screenshots.sh" "$build"
    ;;
fuzz)
    packages+=(clang-14 libclang-rt-14-dev)
    install_missing
    fuzz_build="$here/build-fuzz"
    cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTALVERIN_FUZZ=ON -DTALVERIN_WERROR=ON
    cmake --build "$fuzz_build" --target jpegdecoder_fuzzer
    # New inputs go to the build's corpus; the committed seeds stay as they are.
    # Further options reach libFuzzer and override these, e.g. -max_total_time=60.
    mkdir -p "$fuzz_build/corpus"
    exec "$fuzz_build/tests/fuzz/jpegdecoder_fuzzer" -max_total_time=600 -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -dict="$here/tests/fuzz/jpeg.dict" \
        -artifact_prefix="$fuzz_build/" "${@:2}" \
        "$fuzz_build/corpus" "$here/tests/fuzz/corpus"
    ;;
*)
    sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
