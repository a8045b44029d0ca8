#!/usr/bin/env bash
# Installs the already-built library into a fresh prefix, then builds two host apps against that
# installed package alone: host/ (the public headers, checked without a server) and the README's app,
# whose CMakeLists.txt and app.cpp are the first cmake and cpp blocks of the README's section "Using the
# library in an app". Given the emulator program, the README's app then runs against it, the emulator
# started as the README says (no options: the port where the build's library reaches its testing host).
#   check_package.sh BUILD_DIR WORK_DIR SOURCE_DIR CXX HOST_FLAGS [EMULATOR TESTING_HOST]
set -euo pipefail
build_dir="$1" work="$2" source="$3" cxx="$4" host_flags="$5" emulator="${6:-}" testing_host="${7:-}"

rm -rf "$work"
mkdir -p "$work/app"
prefix="$work/install"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# The body of the first ```<language> block after the section's heading.
readme_block() { # language
  awk -v language="$1" '
    /^## / { inSection = ($0 == "## Using the library in an app") }
    inSection && inBlock && /^```$/ { exit }
    inBlock { print }
    inSection && $0 == "```" language { inBlock = 1 }
  ' "$source/README.md"
}
readme_block cmake >"$work/app/CMakeLists.txt"
readme_block cpp >"$work/app/app.cpp"
for file in CMakeLists.txt app.cpp; do
  [ -s "$work/app/$file" ] || { echo "the README's section shows no $file" >&2; exit 1; }
done

# Both apps in one build, each its own project as a host would have it.
cat >"$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(HostApps LANGUAGES CXX)
add_subdirectory("$source/tests/package/host" host)
add_subdirectory(app)
END
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$host_flags" -DCMAKE_EXE_LINKER_FLAGS="$host_flags" >/dev/null
cmake --build "$work/build" -j 2 >/dev/null
"$work/build/host/host"

if [ -z "$emulator" ]; then
  echo "the README's app was built, not run: this build's testing host is no local emulator"
  exit 0
fi
coproc server { exec "$emulator"; }
server_pid=$server_PID
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
url=""
read -r -t 60 -u "${server[0]}" url || true
if [ "$url" != "http://$testing_host" ]; then
  echo "the emulator answered \"$url\", not http://$testing_host where the library reaches it" >&2
  exit 1
fi
timeout 120 "$work/build/app/app"
