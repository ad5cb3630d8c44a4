#!/bin/sh
# The program told to end (SIGTERM) while a message box is up: the box goes, and the program
# ends as a quit does, writing the player's settings, with status 0. Run under an X server.
# sh TermDuringMessageBox.sh VELTHARN VELTHARN-TOOL WORK-FOLDER
set -u
program=$1 tool=$2 work=$3
rm -rf "$work"
mkdir -p "$work/game/QGD" "$work/game/ISF" "$work/runtime"
# A story whose picture is missing: the program shows its message box and waits.
printf 'CreatePage 2, 640, 480\nLoadPicture 2, "NOPE"\nHalt\n' > "$work/start.txt"
"$tool" asm "$work/start.txt" "$work/game/ISF/START.ISF" || exit 1
# The first child process of process $1, from /proc; empty when it has none.
first_child() {
  parent=$1
  for stat in /proc/[0-9]*/stat; do
    # "pid (command) state ppid ...": the fields after the command.
    fields=$(sed 's/^.*) //' "$stat" 2>/dev/null) || continue
    set -- $fields
    if [ "${2:-}" = "$parent" ]; then
      child=${stat#/proc/}
      echo "${child%/stat}"
      return
    fi
  done
}

XDG_RUNTIME_DIR="$work/runtime" "$program" "$work/game" &
pid=$!
# The box runs in a child process of the program: wait for it (at most 30 s).
box=""
for i in $(seq 300); do
  box=$(first_child "$pid")
  [ -n "$box" ] && break
  sleep 0.1
done
if [ -z "$box" ]; then
  echo "no message box came up"
  kill -KILL "$pid"
  exit 1
fi
kill -TERM "$pid"
for i in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program still runs 10 s after SIGTERM"
  kill -KILL "$box" "$pid"
  exit 1
fi
wait "$pid"
status=$?
if kill -0 "$box" 2>/dev/null; then
  echo "the message box outlived the program"
  kill -KILL "$box"
  exit 1
fi
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
grep -q "UserSetup" "$work/game/PELIDRAV.SUF" || { echo "the settings were not written"; exit 1; }
rm -rf "$work"
echo "ended cleanly"
