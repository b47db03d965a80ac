#!/usr/bin/env bash
# A panelhost killed while it runs leaves no copy of the module in its temporary folder.
# Usage: killed_run.sh PANELHOST MODULE
set -euo pipefail
panelhost=$1
module=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkfifo "$tmp/input"
TMPDIR=$tmp "$panelhost" --module "$module" --audio none --interactive < "$tmp/input" > "$tmp/output" 2>&1 &
pid=$!
exec 3> "$tmp/input"  # the console waits on its input, open but silent, until killed
for _ in $(seq 200); do
  [ -s "$tmp/output" ] && break  # the greeting: the module is loaded and placed
  sleep 0.05
done
[ -s "$tmp/output" ] || { echo "panelhost did not start"; exit 1; }
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
left=$(find "$tmp" -mindepth 1 -maxdepth 1 -name 'kt7m-module-*')
if [ -n "$left" ]; then
  echo "a killed panelhost left $left"
  exit 1
fi
echo "nothing left behind"
