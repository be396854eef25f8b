#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that
# are missing: a machine that has them all runs no apt-get at all.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

wanted=$(grep -hv '^\s*#' "$here"/packages/*.txt | awk 'NF {print $1}' | sort -u)
missing=()
for pkg in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
# Debian's nodejs comes without npm (NodeSource's build bundles it): add Debian's
# npm package only when no npm is on the PATH, so the two never clash.
if ! command -v npm >/dev/null 2>&1; then
    status=$(dpkg-query -W -f='${Status}' nodejs 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]] || ! dpkg -L nodejs 2>/dev/null | grep -q '/bin/npm$'; then
        missing+=(npm)
    fi
fi

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
if [[ -x "$here/post-install.sh" ]]; then "$here/post-install.sh"; fi
