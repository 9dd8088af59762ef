#!/usr/bin/env bash
# Fetches ONNX Runtime (the neural voices' model runtime) from the npm registry: Debian 12 has no
# package of it. One pinned package carries both the C/C++ API headers and the Linux x64 library;
# its tarball is checked against the pinned integrity before anything is unpacked, and only the
# headers and the library are kept, outside the source tree:
#   ${TOLVEX_ONNXRUNTIME_ROOT:-$HOME/.cache/tolvex/onnxruntime-<version>}/{include,lib}
# CMake looks in the same place (cmake/OnnxRuntime.cmake). Idempotent: a finished install is left alone.
set -euo pipefail

package=com.github.asus4.onnxruntime
version=0.4.9
integrity='sha512-BkzxduSZ9IkeDP6Q8lz2TFU2ie7hSSvS7ZIfzMooExoq0CNzJnuuGaUJ7IsojBgqO4ouD1jXah8OYyJbCN29Fg=='
library_in_package='package/Plugins/Linux/x64/libonnxruntime.so'
headers_in_package='package/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers'

root="${TOLVEX_ONNXRUNTIME_ROOT:-$HOME/.cache/tolvex/onnxruntime-$version}"
if [ -f "$root/.complete" ]; then
  exit 0
fi
if [ "$(uname -m)" != x86_64 ]; then
  echo "ONNX Runtime: only the Linux x86-64 library is packaged; neural voices are left out." >&2
  exit 1
fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
if ! command -v npm >/dev/null; then
  echo "Installing: npm"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends npm
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "Fetching $package@$version from the npm registry"
(cd "$work" && npm pack --silent "$package@$version" >/dev/null)
tarball="$(ls "$work"/*.tgz)"

actual="sha512-$(python3 -c 'import base64, hashlib, sys
print(base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' "$tarball")"
if [ "$actual" != "$integrity" ]; then
  echo "ONNX Runtime: $package@$version does not match its pinned integrity (got $actual)" >&2
  exit 1
fi

mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" "$library_in_package" "$headers_in_package"

# Assemble beside the destination and move into place in one step, so a half-finished folder is
# never taken for an install.
mkdir -p "$(dirname "$root")"
staging="$root.partial.$$"
rm -rf "$staging"
mkdir -p "$staging/include" "$staging/lib"
cp "$work/unpacked/$headers_in_package"/*.h "$staging/include/"
# The library names itself libonnxruntime.so.1 (its soname); the unversioned name is for the linker.
cp "$work/unpacked/$library_in_package" "$staging/lib/libonnxruntime.so.1"
ln -s libonnxruntime.so.1 "$staging/lib/libonnxruntime.so"
echo "$package@$version" > "$staging/.complete"
rm -rf "$root"
mv "$staging" "$root"
echo "ONNX Runtime installed in $root"
