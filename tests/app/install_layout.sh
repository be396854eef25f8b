#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed pair: both
# programs side by side in bin/, the images in share/zorvane, and the installed bridge
# writing itself into an assistant's entry.
# Usage: install_layout.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
prefix=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$prefix" "$home"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for program in ZorvaneApp ZorvaneMCP; do
    [[ -x "$prefix/bin/$program" ]] || fail "no executable bin/$program in the install"
done
[[ -f "$prefix/share/zorvane/THIRD_PARTY_NOTICES.txt" ]] || fail "no share/zorvane in the install"

"$prefix/bin/ZorvaneMCP" setup --agent opencode --home "$home" >/dev/null ||
    fail "the installed bridge's setup failed"
grep -qF "\"$prefix/bin/ZorvaneMCP\"" "$home/.config/opencode/opencode.json" ||
    fail "the entry does not name the installed bridge: $(cat "$home/.config/opencode/opencode.json")"
echo "PASSED: bin/ZorvaneApp and bin/ZorvaneMCP side by side; the entry names $prefix/bin/ZorvaneMCP"
