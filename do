#!/bin/sh
# The project's entry point on any Debian machine, even one without make: installs make when it is
# missing, then runs the Makefile target of the same name (run, test, asan, bench, fuzz, ...).
#   ./do run [ARGS="--headless --frames 120"]     ./do test
set -eu
cd "$(dirname "$0")"
if ! command -v make >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "do: installing make (${sudo:+sudo }apt-get install make)" >&2
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make >/dev/null
fi
# "run" starts the game outside make, so that its own exit status and message are the last word.
if [ "${1:-}" = run ]; then
  shift
  args=""
  n=$#
  for a in "$@"; do
    case $a in
      ARGS=*) args=${a#ARGS=} ;;
      *) set -- "$@" "$a" ;;  # other make variables, for the build
    esac
  done
  shift "$n"
  make "$@" game
  # shellcheck disable=SC2086 # ARGS is a list of words, as make passes it
  exec ./build/release/app/torvane $args
fi
exec make "$@"
