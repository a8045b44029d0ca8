#!/usr/bin/env bash
# Configures the library alone (no tests, emulator or sample app) in a fresh folder and checks that it
# looked for none of what only those need: GoogleTest, the Thrift compiler, the HTTP server's header.
#   check_library_alone.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source="$1" work="$2"
rm -rf "$work"
cmake -S "$source" -B "$work" -DTV_TESTS=OFF -DTV_EMULATOR=OFF -DTV_EXAMPLES=OFF >/dev/null
if grep -E "^(GTest_DIR|THRIFT_COMPILER|HTTPLIB_INCLUDE_DIR|CPP_HTTPLIB_[A-Z_]*):" "$work/CMakeCache.txt"; then
  echo "the library alone looked for the tools above" >&2
  exit 1
fi
