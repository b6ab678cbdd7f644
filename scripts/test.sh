#!/usr/bin/env bash
# Installs what is missing, then builds and tests Korvane in the ways CI
# does, each step named and timed:
#
#   scripts/test.sh                  every step below, in this order
#   scripts/test.sh CTEST_ARGS...    the sanitizer suite only, ctest given the
#                                    arguments (scripts/test.sh -R Matcher)
#   scripts/test.sh --step NAME...   the steps named
#
# Steps, each in a build folder of its own:
#   asan     g++, AddressSanitizer, UndefinedBehaviorSanitizer, -Werror, the
#            window: every test (build/test)
#   clang    clang++ without the window, -Werror: korvane-cli and every test
#            that needs no Qt (build/clang)
#   tsan     g++ with ThreadSanitizer: the framework, engine and command-line
#            tests (build/tsan)
#   release  korvane-cli built as scripts/run.sh and the package build it,
#            which must ignore KORVANE_TEST_HOOK (build/ci-release)
#   tidy     clang-tidy over every source (scripts/tidy.sh, build/test's
#            compile database)
#
# A test skipped for a reason that scripts/setup.sh can mend fails its step
# (scripts/check-skips.py). Every step runs; the exit status is 1 when one
# failed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=$(nproc)

steps=(asan clang tsan release tidy)
ctest_args=()
if [ "${1:-}" = "--step" ]; then
  shift
  steps=("$@")
elif [ $# -gt 0 ]; then
  steps=(asan)
  ctest_args=("$@")
fi

scripts/setup.sh

# configure DIR CMAKE_ARGS...: configures DIR unless it is already.
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DKORVANE_WERROR=ON "$@" >/dev/null
}

# run_ctest DIR CTEST_ARGS...: the tests of DIR, then the check of their skips.
run_ctest() {
  local dir=$1
  shift
  local report=$top/$dir/ctest-report.xml
  rm -f "$report"
  local status=0
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --output-junit "$report" "$@") || status=1
  if [ -f "$report" ]; then
    scripts/check-skips.py "$report" || status=1
  fi
  return $status
}

step_asan() {
  configure build/test -DKORVANE_SANITIZE=ON
  cmake --build build/test -j"$jobs"
  run_ctest build/test "${ctest_args[@]}"
}

# The source tree checks (format, layers, tidy on a few files) ran in asan.
step_clang() {
  CXX=clang++ configure build/clang -DKORVANE_GUI=OFF
  cmake --build build/clang -j"$jobs"
  run_ctest build/clang -E '^SourceTree\.'
}

# The comparisons of the one-thread matcher and record walk with the
# reference on random input ran in asan, and take minutes here.
step_tsan() {
  configure build/tsan -DKORVANE_TSAN=ON -DKORVANE_GUI=OFF
  cmake --build build/tsan -j"$jobs"
  run_ctest build/tsan -E '^(MatcherDifferential|RecordWalk)\.AgreesWithTheReferenceOnRandomInput$'
}

step_release() {
  cmake -S . -B build/ci-release -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF \
    -DKORVANE_GUI=OFF -DKORVANE_WERROR=ON >/dev/null
  cmake --build build/ci-release -j"$jobs" --target korvane-cli
  tests/install/release-ignores-hook.sh build/ci-release/bin/korvane-cli
}

step_tidy() {
  [ -f build/test/compile_commands.json ] || configure build/test -DKORVANE_SANITIZE=ON
  scripts/tidy.sh -p build/test -j "$jobs"
}

summary=()
failed=0
for step in "${steps[@]}"; do
  if ! declare -F "step_$step" >/dev/null; then
    echo "test.sh: no step $step (steps: asan clang tsan release tidy)" >&2
    exit 2
  fi
  echo "=== step $step"
  start=$SECONDS
  result=passed
  # Each step runs in a shell of its own that stops at its first error (set
  # -e would not apply inside a condition), and the next step runs anyway.
  set +e
  ("step_$step")
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    result=FAILED
    failed=1
  fi
  line="step $step: $result in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"
  echo "=== $line"
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
exit $failed
