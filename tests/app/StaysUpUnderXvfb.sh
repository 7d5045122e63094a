#!/bin/sh
# Runs on the virtual display: starts the program with the document and waits until it is up, its
# main window titled with the document and the document first of its recent documents (so the
# open really happened), then ends it. Exit 0 when it was seen up and still running; 1 when it
# ended first or was not up within the bound.
#   StaysUpUnderXvfb.sh PROGRAM DOCUMENT SETTINGS-FILE WINDOW-TITLE BOUND-SECONDS
program=$1 document=$2 settings=$3 title=$4 bound=$5
"$program" "$document" &
pid=$!
deadline=$(($(date +%s) + bound))
while :; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "Korvane ended before it was up (exit $?)"
    exit 1
  fi
  if grep -qF "File1=sz:$document" "$settings" 2>/dev/null &&
     xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
    break
  fi
  if [ "$(date +%s)" -ge "$deadline" ]; then
    echo "Korvane was not up within $bound s; settings:"
    cat "$settings" 2>/dev/null
    xwininfo -root -tree 2>/dev/null | grep '"'
    kill "$pid"
    wait "$pid"
    exit 1
  fi
  sleep 0.1
done
kill "$pid" && wait "$pid"
echo "Korvane was up"
