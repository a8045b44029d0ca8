#!/usr/bin/env bash
# Runs the sample app against a local emulator: starts <build>/emulator/tellovant-emulator on a free
# loopback port, runs <build>/examples/tellovant-demo against the URL it prints, then stops it.
#   examples/run-demo.sh <build folder>
set -euo pipefail

build="${1:?usage: run-demo.sh <build folder>}"
emulator="$build/emulator/tellovant-emulator"
demo="$build/examples/tellovant-demo"
for program in "$emulator" "$demo"; do
  [ -x "$program" ] || { echo "run-demo: $program is not built" >&2; exit 1; }
done

output="$(mktemp)"
"$emulator" --port 0 >"$output" 2>&1 &
emulator_pid=$!
stop_emulator() {
  kill "$emulator_pid" 2>/dev/null || true
  wait "$emulator_pid" 2>/dev/null || true
  rm -f "$output"
}
trap stop_emulator EXIT

# The emulator prints its base URL once it answers requests.
url=""
for _ in $(seq 1 100); do
  url="$(grep -m1 -E '^http://' "$output" || true)"
  [ -n "$url" ] && break
  if ! kill -0 "$emulator_pid" 2>/dev/null; then
    echo "run-demo: the emulator did not start:" >&2
    cat "$output" >&2
    exit 1
  fi
  sleep 0.1
done
[ -n "$url" ] || { echo "run-demo: the emulator printed no URL" >&2; exit 1; }

echo "Emulator at $url"
"$demo" "$url"
