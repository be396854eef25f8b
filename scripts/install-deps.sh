#!/usr/bin/env bash
# Installs the Debian packages of one set, and only those that are missing: a
# machine that has them all runs no apt-get at all.
#   run   what building and running the programs needs (scripts/packages/*-run.txt)
#   test  that and the tests, fuzzers, benchmarks and browser tests (*-test.txt)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
set_name="${1:-test}"

case "$set_name" in
    run) lists=("$here"/packages/*-run.txt) ;;
    test) lists=("$here"/packages/*-run.txt "$here"/packages/*-test.txt) ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac

wanted=$(grep -hv '^\s*#' "${lists[@]}" | awk 'NF {print $1}' | sort -u)
missing=()
for pkg in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
# The test clients run on node: Debian's nodejs comes without npm (NodeSource's
# build bundles it), so add Debian's npm package only when no npm is on the PATH,
# so the two never clash.
if [[ "$set_name" == test ]] && ! command -v npm >/dev/null 2>&1; then
    status=$(dpkg-query -W -f='${Status}' nodejs 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]] || ! dpkg -L nodejs 2>/dev/null | grep -q '/bin/npm$'; then
        missing+=(npm)
    fi
fi

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
# What the packages leave to do (the tests' Spanish locale); a set-up machine skips it.
if [[ "$set_name" == test ]]; then "$here/post-install.sh"; fi
