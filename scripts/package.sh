#!/usr/bin/env bash
# Builds the Debian package into build-deb/ and checks it: desktop-file-validate, appstreamcli
# validate and lintian (installed when missing).
#
#   scripts/package.sh                      then:  sudo apt-get install ./build-deb/kalvora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(desktop-file-utils appstream lintian dpkg-dev file)
source scripts/install-missing.sh
install_missing "${packages[@]}"

cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DKALVORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)

echo "== desktop-file-validate"
desktop-file-validate packaging/de.kalvora.Kalvora.desktop && echo "no errors"
echo "== appstreamcli validate"
appstreamcli validate --no-net packaging/de.kalvora.Kalvora.metainfo.xml
echo "== lintian"
lintian build-deb/kalvora_*.deb || true
ls -l build-deb/kalvora_*.deb
