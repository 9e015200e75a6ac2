#!/bin/sh
# Runs the command (the editor on a display), asks it to stop with SIGTERM
# after a second and exits with its exit code.
"$@" &
pid=$!
sleep 1
kill -TERM "$pid"
wait "$pid"
