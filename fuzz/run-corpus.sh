#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed number of runs from a seed corpus that
# `veltharn-tool fuzz-seeds <target> <dir>` writes (targets without seeds start empty); the
# whole-program target starts from the stage scenes and every scenario of the demo. Each
# target has the input size its format needs and the number of runs that fits the test step;
# a second argument gives every target that number of runs instead. An input that runs longer
# than the time-out fails the target as a crash does.
set -euo pipefail
# Absolute paths: a target may change the current folder (the program takes its game folder
# as the current one).
build=$(cd "${1:?usage: run-corpus.sh BUILD_DIR [RUNS]}" && pwd)
demo_scenarios=$(cd "$(dirname "$0")/.." && pwd)/demo/scenario
all_runs=${2:-}
timeout_s=30
shopt -s nullglob

# target            longest input   runs (a target not listed gets the first line's settings)
targets="
default             65536           2000
archive_directory   65536           10000
archive_entries     131072          2000
archive_set         65536           3000
cursor_file         65536           20000
icon_file           16384           20000
midi_file           65536           10000
music_member        262144          3000
music_stream        262144          300
picture_in_archive  65536           4000
picture_mask        65536           20000
picture_packed      65536           20000
picture_tagged      65536           20000
picture_wrapped_png 65536           20000
qad_file            65536           4000
rule_mask           400000          1500
save_file           65536           10000
scenario            65536           4000
scenario_stage      16384           150
setup_file          16384           1000
sound_member        262144          3000
"

status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  read -r _ max_len runs < <(awk -v n="$name" '$1 == n || $1 == "default" { line = $0 } $1 == n { exit } END { print line }' <<<"$targets")
  [ -n "$all_runs" ] && runs=$all_runs
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "$build/veltharn-tool" ]; then
    if [ "$name" = scenario_stage ]; then
      "$build/veltharn-tool" fuzz-seeds "$name" "$corpus" "$demo_scenarios" >/dev/null
    else
      "$build/veltharn-tool" fuzz-seeds "$name" "$corpus" >/dev/null 2>&1 || true
    fi
  fi
  started=$SECONDS
  if ! "$bin" -runs="$runs" -seed=1 -max_len="$max_len" -timeout="$timeout_s" -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz-$name-" "$corpus" > "$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name FAILED:"; tail -40 "$build/fuzz-$name.log"; status=1
  fi
  echo "fuzz $name: $runs runs, inputs up to $max_len bytes, $((SECONDS - started)) s"
done
exit $status
