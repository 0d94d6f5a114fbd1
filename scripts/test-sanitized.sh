#!/usr/bin/env bash
# The test suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset,
# clang), then a short seeded run of each libFuzzer target. Any sanitizer report, leak or
# fuzzer finding fails a test and so the run; the end names each stage that failed.
# Usage: scripts/test-sanitized.sh   (after scripts/setup.sh --tests has installed clang)
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/stages.sh

# The preset needs clang with its sanitizer and fuzzer runtimes, which some releases do not ship
# for every processor (scripts/setup.sh --tests installs them where there are any): without them
# there is nothing to build, and the run says so and is skipped (exit code 77).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if ! command -v clang++ >/dev/null; then
    echo "==== skipped: the sanitized build and the fuzzers need clang++, which is not installed (scripts/setup.sh --tests)"
    exit 77
fi
printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1; then
    echo "==== skipped: $(clang++ --version | sed -n 1p) links no sanitized fuzzer on this machine" \
        "($(dpkg --print-architecture)); its runtimes are missing. The linker said:"
    sed 's/^/    /' "$probe/log" | tail -n 5
    exit 77
fi

stage "sanitized build" bash -c 'cmake --preset asan >/dev/null && cmake --build --preset asan --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"'

# The package tests only pack and install a build; they say nothing about a sanitized one.
# The end-to-end tests stay: they run the sanitized program itself under a private X server.
stage "sanitized test suite" ctest --preset asan --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --label-exclude 'package|fuzz'

# The fuzzers side by side, each for SINPLOT_FUZZ_SECONDS (20 s by default).
stage "fuzzing" ctest --preset asan --parallel 3 --label-regex fuzz
stages_end
