#!/usr/bin/env bash
# Builds the Debian package of the program into build-package/packages and
# checks it with lintian. Extra arguments go to cpack; SOMNEXA_PACKAGE_BUILD_DIR
# names another build folder to package from.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SOMNEXA_PACKAGE_BUILD_DIR:-build-package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOMNEXA_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target somnexa somnexa-tool somnexa_dist_files somnexa_program_files somnexa_databases
(cd "$build" && cpack -G DEB "$@")
package=$(ls -t "$build"/packages/*.deb | head -n1)
echo "package: $package"
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error "$package"
fi
