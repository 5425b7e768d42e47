#!/usr/bin/env bash
# Installs everything the build, the tests and the Python module need.
# Idempotent: returns quickly when everything is already present. Run as root
# (or with sudo available) on a Debian machine.
set -euo pipefail

APT_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libasio-dev nlohmann-json3-dev libeigen3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)
PIP_PACKAGES=("pybind11>=2.10,<3" "scikit-build-core>=0.10" "pytest>=7")

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: apt packages: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

PY=${PYTHON:-python3}
if ! "$PY" - <<'PYEOF' 2>/dev/null
import importlib.metadata as m, sys
def ver(n):
    return tuple(int(x) for x in m.version(n).split(".")[:2])
ok = ver("pybind11")[0] == 2 and ver("scikit-build-core") >= (0, 10) and ver("pytest")[0] >= 7
sys.exit(0 if ok else 1)
PYEOF
then
  echo "install-deps: pip packages: ${PIP_PACKAGES[*]}"
  "$PY" -m pip install -q --disable-pip-version-check "${PIP_PACKAGES[@]}"
fi
echo "install-deps: all dependencies present"
