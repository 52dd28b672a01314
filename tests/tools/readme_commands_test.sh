#!/bin/sh
# The README's two commands on a machine without make: each installs make, then builds and runs
# what it says. Runs them literally as the README writes them, in a copy of the entry point, with
# apt-get, sudo, make and the game as recording stubs.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/src/build/release/app"
cp "$1/README.md" "$1/do" "$1/Makefile" "$tmp/src/"
src="$tmp/src"
for t in sh dirname id env; do ln -s "$(command -v "$t")" "$tmp/bin/$t"; done
log="$tmp/log"
cat >"$tmp/bin/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$*" >>"$log"
case " \$* " in
  *" install "*" make "*) printf '#!/bin/sh\necho "make \$*" >>"%s"\n' "$log" >"$tmp/bin/make"
                          '$(command -v chmod)' +x "$tmp/bin/make" ;;
esac
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
printf '#!/bin/sh\necho "torvane $*" >>"%s"\n' "$log" >"$src/build/release/app/torvane"
chmod +x "$tmp/bin/apt-get" "$tmp/bin/sudo" "$src/build/release/app/torvane"

commands=$(sed -n '/^## The two commands/,/^## /p' "$src/README.md" | sed -n 's/^    \([^#]*[^# ]\).*/\1/p')
[ "$(echo "$commands" | wc -l)" -eq 2 ] || { echo "README: expected two commands, got: $commands"; exit 1; }
echo "$commands" | while read -r cmd; do
  rm -f "$log" "$tmp/bin/make"
  case ${cmd##* } in
    run) last="torvane " ;;  # built by make, then started directly
    *) last="make ${cmd##* }" ;;
  esac
  if ! (cd "$src" && PATH="$tmp/bin" sh -c "$cmd") >"$tmp/out" 2>&1; then
    echo "\"$cmd\" failed without make:"; cat "$tmp/out"; exit 1
  fi
  grep -q "^apt-get .*install.* make" "$log" || { echo "\"$cmd\" did not install make"; exit 1; }
  [ "$(tail -n 1 "$log")" = "$last" ] || { echo "\"$cmd\" did not end with $last:"; cat "$log"; exit 1; }
  echo "ok: $cmd"
done
# Arguments for the game and variables for the build reach each.
rm -f "$log"
(cd "$src" && PATH="$tmp/bin" sh -c './do run ARGS="--headless --frames 3" JOBS=1') >"$tmp/out" 2>&1
[ "$(grep -v '^apt-get' "$log")" = "$(printf 'make JOBS=1 game\ntorvane --headless --frames 3')" ] ||
  { echo "./do run ARGS=... JOBS=1:"; cat "$log" "$tmp/out"; exit 1; }
