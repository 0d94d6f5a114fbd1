#!/usr/bin/env bash
# Installs what is missing (Debian packages, with apt-get; sudo when not root), then
# configures and builds. Works on Debian 12, Debian 13 and testing: a package whose name
# differs between releases is written "first|second" and the first the release has is taken.
# Usage: scripts/setup.sh [--tests] [--package] [--benchmarks] [--target NAME]... [build-dir]
#   (no option)    what building and running the program needs; builds every target
#   --package      also what making the Debian package needs (cpack -G DEB)
#   --benchmarks   also Google Benchmark, and configures the build with the benchmarks
#   --tests        also what the tests and the sanitized build need, with the two above (the
#                  test build compiles the benchmarks too, so that they keep building)
#   --target NAME  builds only this target (may be given more than once)
#   --install-only installs (and generates the test locales) but neither configures nor builds
#   build-dir      where the build goes (default build/, the tree of the `default` preset,
#                  whose generator and build type it takes)
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh

# Building and running the program.
build_packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # the window's fonts: Liberation Sans is what the layout was drawn for
    fonts-liberation fonts-dejavu-core
    # Qt's Wayland platform plugin: without it a Wayland desktop runs the window through XWayland
    qt6-wayland
)

# Making the Debian package: dpkg-shlibdeps, and file(1), which cpack runs on each binary.
package_packages=(
    dpkg-dev file
)

# The benchmarks (bench/).
bench_packages=(
    libbenchmark-dev
)

# The tests on top of that: private X servers and the tools that drive them, the X11 headers
# of the window-closing and cursor-watching helpers, the validators of the desktop files and the package, the
# accessibility bus, and clang with its sanitizer and fuzzer runtimes.
test_packages=(
    xvfb xauth xdotool x11-utils imagemagick libx11-dev libxfixes-dev openbox
    librsvg2-bin desktop-file-utils appstream lintian
    dbus-daemon dbus-bin at-spi2-core python3-dbus
    # the screen reader the screen-reader test runs, with its speech off
    orca
    # the release's default clang, whichever version that is (the asan preset runs clang++);
    # its sanitizer and fuzzer runtimes are chosen below, once it is installed
    clang llvm

    # Wayland end-to-end tests: the compositor
    weston

    # the locales the tests run under (generated below)
    locales
)

packages=("${build_packages[@]}")
with_tests=0
install_only=0
configure=()
targets=()
build_dir=
while [ $# -gt 0 ]; do
    case $1 in
        --tests)
            with_tests=1
            packages+=("${package_packages[@]}" "${bench_packages[@]}" "${test_packages[@]}")
            configure+=(-DBUILD_TESTING=ON -DSINPLOT_BUILD_BENCHMARKS=ON) ;;
        --package) packages+=("${package_packages[@]}") ;;
        --benchmarks)
            packages+=("${bench_packages[@]}")
            configure+=(-DSINPLOT_BUILD_BENCHMARKS=ON) ;;
        --target) targets+=(--target "${2:?--target needs a name}"); shift ;;
        --install-only) install_only=1 ;;
        -*) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
        *) build_dir=$1 ;;
    esac
    shift
done
build_dir=${build_dir:-build}

InstallMissing "${packages[@]}"

# The sanitizer and fuzzer runtimes of the default clang are packaged under its major version
# (an unversioned name, where a release has one, only depends on it; some architectures have
# none), so the name is asked of the clang just installed. Where the release ships none for
# this processor, scripts/test-sanitized.sh skips its stages and says why.
if [ "$with_tests" = 1 ]; then
    clang_version=$(clang -dumpversion)
    clang_runtime=libclang-rt-${clang_version%%.*}-dev
    if ! Installed "$clang_runtime"; then
        AptUpdate
        if Available "$clang_runtime"; then
            InstallMissing "$clang_runtime"
        else
            echo "setup.sh: this release has no $clang_runtime for $(dpkg --print-architecture), the" \
                "sanitizer runtime of its clang $clang_version: the sanitized build and the fuzzers will be skipped" >&2
        fi
    fi
fi

# ---- locales the tests run under ----
# Those of tests/locales.txt. ctest compiles its own into the build tree
# (tests/support/test_locales.sh); these are for the program, and a test script, run by hand.
mapfile -t test_locales < <(grep '^[^#]' tests/locales.txt)
missing_locales=()
# read whole first: grep -q would end the pipe early and kill `locale -a` with SIGPIPE
generated=$(locale -a 2>/dev/null) || true
for l in "${test_locales[@]}"; do
    # locale -a spells them in lower case without the dash: ru_RU.utf8
    grep -qix "${l%%.*}.utf8" <<<"$generated" || missing_locales+=("$l")
done
if [ "$with_tests" = 1 ] && [ ${#missing_locales[@]} -gt 0 ]; then
    echo "Generating locales: ${missing_locales[*]}"
    for l in "${missing_locales[@]}"; do
        # the line as Debian ships it, commented out: "# ru_RU.UTF-8 UTF-8"
        if grep -q "^# *${l//./\.} UTF-8" /etc/locale.gen; then
            "${as_root[@]}" sed -i "s/^# *\(${l//./\.} UTF-8\)/\1/" /etc/locale.gen
        elif ! grep -q "^${l//./\.} UTF-8" /etc/locale.gen; then
            echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
        fi
    done
    "${as_root[@]}" locale-gen
fi
# ---- end of the locales ----
[ "$install_only" = 1 ] && exit 0

cmake --preset default -B "$build_dir" "${configure[@]}"
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
