#!/usr/bin/env bash
# Runs after install-deps.sh installed packages: generates the Spanish UTF-8 locale the
# windows' decimal-point regression runs under (the test skips without it).
set -euo pipefail
if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    $sudo localedef -i es_ES -f UTF-8 es_ES.UTF-8
fi
