#!/bin/sh
# The README's two commands on a machine without make: each installs make, then runs its target.
# Runs them literally as the README writes them, with apt-get, sudo and make as recording stubs.
set -eu
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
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
chmod +x "$tmp/bin/apt-get" "$tmp/bin/sudo"

commands=$(sed -n '/^## The two commands/,/^## /p' "$src/README.md" | sed -n 's/^    \([^#]*[^# ]\).*/\1/p')
[ "$(echo "$commands" | wc -l)" -eq 2 ] || { echo "README: expected two commands, got: $commands"; exit 1; }
echo "$commands" | while read -r cmd; do
  rm -f "$log" "$tmp/bin/make"
  target=${cmd##* }
  if ! (cd "$src" && PATH="$tmp/bin" sh -c "$cmd") >"$tmp/out" 2>&1; then
    echo "\"$cmd\" failed without make:"; cat "$tmp/out"; exit 1
  fi
  grep -q "^apt-get .*install.* make" "$log" || { echo "\"$cmd\" did not install make"; exit 1; }
  [ "$(tail -n 1 "$log")" = "make $target" ] || { echo "\"$cmd\" did not run make $target:"; cat "$log"; exit 1; }
  echo "ok: $cmd"
done
