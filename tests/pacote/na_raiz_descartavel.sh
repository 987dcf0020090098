#!/usr/bin/env bash
# Inside the throw-away root (raiz_descartavel.sh): apt resolves the package from Debian's
# archive alone and installs it; dpkg upgrades, removes and purges it, with the service as
# `ativar` leaves it or without, and its postinst keeps the factory minimum from a fan1_min
# laid out in /sys or keeps nothing. systemd is not running, as in a chroot: the installed
# `desativar` still removes the units and writes the kept minimum back into such a fan1_min,
# which is how its runs are seen. Run as root.
set -euo pipefail
deb=$1

falhas=0
falha() {
  echo "FAIL: $*" >&2
  falhas=$((falhas + 1))
}

unidades=/etc/systemd/system/com.quillmoss.aerolume
ligacao=/etc/systemd/system/timers.target.wants/com.quillmoss.aerolume.timer
guardado=/var/lib/aerolume/minimo-de-fabrica
minimo_do_fan=/sys/devices/platform/applesmc.768/fan1_min
estado() { dpkg-query -W -f='${Status}' aerolume 2>/dev/null || echo unknown; }
# The service as `ativar` leaves it: its two units, the timer enabled, the factory minimum kept.
instalarServico() {
  printf '[Unit]\nDescription=Aerolume minimum\n[Service]\nType=oneshot\nExecStart=/usr/libexec/aerolume/aerolume 2000 --tampa\n' >"$unidades.service"
  printf '[Timer]\nOnBootSec=15s\nOnUnitActiveSec=15s\nAccuracySec=1s\n[Install]\nWantedBy=timers.target\n' >"$unidades.timer"
  systemctl --quiet enable com.quillmoss.aerolume.timer
  guardarMinimo
}
guardarMinimo() {
  mkdir -p /var/lib/aerolume
  echo 1200 >"$guardado"
}
servicoInteiro() { [ -f "$unidades.service" ] && [ -f "$unidades.timer" ] && [ -L "$ligacao" ] && [ -f "$guardado" ]; }

echo "-- apt on a fresh Debian: every dependency from the archive, starting from nothing installed"
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -print -quit)" ]; then
  falha "apt has no package lists: run apt-get update"
fi
nada=$(mktemp)
if apt-get install --simulate -o Dir::State::status="$nada" "$deb" >/tmp/simulado 2>&1; then
  grep -q '^Inst aerolume ' /tmp/simulado || falha "apt would not install aerolume: $(cat /tmp/simulado)"
  echo "apt would install aerolume and $(($(grep -c '^Inst ' /tmp/simulado) - 1)) packages with it"
else
  falha "apt cannot resolve the package's dependencies: $(cat /tmp/simulado)"
fi

echo "-- apt install ./aerolume_*.deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "$deb" >/tmp/apt 2>&1 || falha "apt-get install: $(cat /tmp/apt)"
[ "$(estado)" = "install ok installed" ] || falha "after apt: status $(estado)"
dpkg-query -L aerolume | sort >/tmp/do-pacote
while read -r caminho; do
  [ -e "$caminho" ] || falha "$caminho is not on disk"
done </tmp/do-pacote
for programa in /usr/bin/aerolume /usr/bin/aerolume-verificar; do
  ldd "$programa" | grep 'not found' && falha "$programa lacks the libraries above"
done
# No fan1_min to read here, as in a container: nothing kept.
[ -e /var/lib/aerolume ] && falha "installing made /var/lib/aerolume"
[ -e "$unidades.service" ] && falha "installing made the service's units"

echo "-- installing keeps the factory minimum the applesmc driver shows, before any change only"
# The attribute as the driver lays it out, in this root's /sys.
mkdir -p "${minimo_do_fan%/*}"
echo 1299 >"$minimo_do_fan"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install with fan1_min: $(cat /tmp/dpkg)"
[ "$(cat "$guardado" 2>/dev/null)" = 1299 ] || falha "postinst did not keep fan1_min's 1299: $(ls -l "$guardado" 2>&1)"
[ "$(stat -c %a "$guardado" 2>/dev/null)" = 644 ] || falha "the kept minimum is not 0644"
echo 2500 >"$minimo_do_fan"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install over a kept minimum: $(cat /tmp/dpkg)"
[ "$(cat "$guardado" 2>/dev/null)" = 1299 ] || falha "postinst replaced the kept minimum with $(cat "$guardado")"
# With a unit of ours installed the fan's minimum may be the service's; a unit that cannot
# be read counts too. Nor is what is no speed kept.
for preparo in "printf x >$unidades.service" "printf x >$unidades.timer" "echo 12oo >$minimo_do_fan"; do
  rm -rf /var/lib/aerolume "$unidades.service" "$unidades.timer"
  echo 1299 >"$minimo_do_fan"
  sh -c "$preparo"
  dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install after '$preparo': $(cat /tmp/dpkg)"
  [ -e "$guardado" ] && falha "postinst kept $(cat "$guardado") after '$preparo'"
done
rm -rf /var/lib/aerolume "$unidades.service" "$unidades.timer" /sys/devices

echo "-- removal with no service installed leaves desativar alone"
guardarMinimo
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove: $(cat /tmp/dpkg)"
[ -f "$guardado" ] || falha "desativar ran with no service installed"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install again: $(cat /tmp/dpkg)"

echo "-- an upgrade keeps the service"
instalarServico
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install over itself: $(cat /tmp/dpkg)"
servicoInteiro || falha "an upgrade took the service away"

echo "-- removal with the service installed runs desativar"
# The driver shows the service's minimum; desativar writes the kept one back.
mkdir -p "${minimo_do_fan%/*}"
echo 2000 >"$minimo_do_fan"
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove: $(cat /tmp/dpkg)"
for caminho in "$unidades.service" "$unidades.timer" "$ligacao" "$guardado"; do
  [ -e "$caminho" ] && falha "after removal $caminho is still there"
done
[ "$(cat "$minimo_do_fan")" = 1200 ] || falha "desativar did not put the kept 1200 back: fan1_min is $(cat "$minimo_do_fan")"
grep -q 'could not be turned off\|not put back' /tmp/dpkg && falha "a warning after desativar succeeded: $(cat /tmp/dpkg)"
rm -rf /sys/devices
[ "$(estado)" = "deinstall ok config-files" ] || falha "after removal: status $(estado)"

echo "-- a desativar that cannot run is told and the removal goes on"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install again: $(cat /tmp/dpkg)"
instalarServico
chmod a-x /usr/libexec/aerolume/desativar
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove with desativar failing: $(cat /tmp/dpkg)"
grep -q "could not be turned off (status 126); remove $unidades.timer and $unidades.service by hand" /tmp/dpkg ||
  falha "no warning that desativar failed: $(cat /tmp/dpkg)"
[ "$(estado)" = "deinstall ok config-files" ] || falha "after removal: status $(estado)"
[ -f "$guardado" ] || falha "removal forgot the factory minimum; only purging does"

echo "-- purge forgets the factory minimum and leaves nothing of the package"
dpkg --purge aerolume >/tmp/dpkg 2>&1 || falha "dpkg --purge: $(cat /tmp/dpkg)"
[ "$(estado)" = unknown ] || falha "after purge: status $(estado)"
[ -e /var/lib/aerolume ] && falha "purge left /var/lib/aerolume"
while read -r caminho; do
  [ -f "$caminho" ] && falha "purge left $caminho"
done </tmp/do-pacote
for pasta in /usr/libexec/aerolume /usr/share/doc/aerolume; do
  [ -e "$pasta" ] && falha "purge left $pasta"
done

[ "$falhas" -eq 0 ]
