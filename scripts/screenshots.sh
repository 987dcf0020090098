#!/usr/bin/env bash
# Takes docs/screenshot-pt.png and docs/screenshot-en.png from the real application, each
# on a fresh simulated Mac: Portuguese on first launch, English with a service installed.
set -euo pipefail
cd "$(dirname "$0")/.."

# AEROLUME_BUILD_DIR names another build directory, for a build of one's own.
build=${AEROLUME_BUILD_DIR:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUME_TESTS=OFF -DAEROLUME_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target aerolume_app >/dev/null
app=$(cd "$build" && pwd)/Aerolume.app/Contents/MacOS/Aerolume
mkdir -p docs

fotografar() {
  local idioma=$1 sim=$2
  AEROLUME_SIM_DIR=$sim AEROLUME_LANG=$idioma QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 \
    AEROLUME_CAPTURA=$PWD/docs/screenshot-$idioma.png AEROLUME_CAPTURA_LEITURAS=3 AEROLUME_CAPTURA_SAIR=1 \
    timeout 60 "$app" 2>/dev/null
}

pt=$(mktemp -d)
en=$(mktemp -d)
trap 'rm -rf "$pt" "$en"' EXIT

fotografar pt "$pt"

# A service of the current release keeping the fan at 2500 RPM: the inspection reads only
# the program arguments.
mkdir -p "$en/raiz/Library/LaunchDaemons"
cat >"$en/raiz/Library/LaunchDaemons/com.quillmoss.aerolume.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>ProgramArguments</key>
	<array>
		<string>/Library/Application Support/Aerolume/aerolume</string>
		<string>2500</string>
		<string>--tampa</string>
	</array>
</dict>
</plist>
PLIST
fotografar en "$en"
