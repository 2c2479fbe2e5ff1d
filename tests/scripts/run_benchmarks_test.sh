#!/usr/bin/env bash
# scripts/run-benchmarks runs every benchmark program of a build folder and
# nothing else: the build's bench_*_autogen folders sit beside the programs.
set -uo pipefail
runner=${1:?path of scripts/run-benchmarks}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bench/bench_a_autogen" "$work/bench/bench_z_autogen"
for name in bench_a bench_b bench_c; do
  printf '#!/bin/sh\necho ran %s >> "%s/log"\n' "$name" "$work" > "$work/bench/$name"
  chmod +x "$work/bench/$name"
done
printf 'not a program\n' > "$work/bench/bench_notes.txt"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$runner" "$work/bench" > "$work/out" 2>&1 || fail "exit status $? ($(cat "$work/out"))"
[ "$(cat "$work/log")" = "$(printf 'ran bench_a\nran bench_b\nran bench_c')" ] || fail "ran: $(cat "$work/log")"

# A filter picks by name.
rm -f "$work/log"
"$runner" "$work/bench" _b > /dev/null 2>&1 || fail "filtered run failed"
[ "$(cat "$work/log")" = "ran bench_b" ] || fail "filtered ran: $(cat "$work/log")"

# A failing benchmark does not stop the others, but the run reports it.
rm -f "$work/log"
printf '#!/bin/sh\nexit 3\n' > "$work/bench/bench_b"
"$runner" "$work/bench" > /dev/null 2>&1
rc=$?
[ "$rc" -eq 3 ] || fail "status after a failing benchmark: $rc"
[ "$(cat "$work/log")" = "$(printf 'ran bench_a\nran bench_c')" ] || fail "after failure ran: $(cat "$work/log")"

# No program at all is an error, not a silent success.
"$runner" "$work/bench" nothing-matches > /dev/null 2>&1 && fail "empty selection passed"
echo "ok"
