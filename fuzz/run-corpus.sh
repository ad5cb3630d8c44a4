#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed number of runs from a seed corpus that
# `veltharn-tool fuzz-seeds <target> <dir>` writes (targets without seeds start empty).
set -euo pipefail
build=${1:?usage: run-corpus.sh BUILD_DIR [RUNS]}
runs=${2:-20000}
shopt -s nullglob
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "$build/veltharn-tool" ]; then
    "$build/veltharn-tool" fuzz-seeds "$name" "$corpus" >/dev/null 2>&1 || true
  fi
  echo "fuzz $name: $runs runs"
  if ! "$bin" -runs="$runs" -seed=1 -max_len=65536 -rss_limit_mb=2048 "$corpus" > "$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name FAILED:"; tail -40 "$build/fuzz-$name.log"; status=1
  fi
done
exit $status
