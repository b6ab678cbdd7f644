#!/usr/bin/env bash
# Checks that a korvane-cli built without KORVANE_TEST_HOOKS (as scripts/run.sh
# and the package build it) ignores KORVANE_TEST_HOOK: with hooks that would
# stop a test build's run, it writes the table of the samples as without them.
#
#   release-ignores-hook.sh KORVANE_CLI
set -euo pipefail

cli=$1
samples=$(dirname "$cli")/Sample1
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-hook-XXXXXX")
trap 'rm -rf "$work"' EXIT
run() {
  "$cli" --template "$samples/login_to_url_template.txt" --data "$samples/login_to_url.txt" \
    -o "$1"
}
run "$work/expected.txt"
status=0
for hook in nomem:template nomem:parse nomem:write signal:1 kill:1; do
  if ! KORVANE_TEST_HOOK=$hook run "$work/$hook.txt"; then
    echo "FAIL: KORVANE_TEST_HOOK=$hook stopped $cli"
    status=1
  elif ! cmp -s "$work/expected.txt" "$work/$hook.txt"; then
    echo "FAIL: KORVANE_TEST_HOOK=$hook changed what $cli wrote"
    status=1
  fi
done
[ $status -ne 0 ] || echo "release-ignores-hook.sh: $cli ignores KORVANE_TEST_HOOK"
exit $status
