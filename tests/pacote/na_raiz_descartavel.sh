#!/usr/bin/env bash
# Inside the throw-away root (raiz_descartavel.sh): apt resolves the package from Debian's
# archive alone, installs it, and dpkg upgrades, removes and purges it. The removal script's
# work is to run the installed `desativar` when a service is installed; here `desativar` is
# replaced, after each installation, by one that notes its call and ends with the status the
# case asks, since the real one needs a Mac's fan. Run as root.
set -euo pipefail
deb=$1

falhas=0
falha() {
  echo "FAIL: $*" >&2
  falhas=$((falhas + 1))
}

unidades=/etc/systemd/system/com.quillmoss.aerolume
chamadas=/tmp/desativar.chamadas
desativar=/usr/libexec/aerolume/desativar
estado() { dpkg-query -W -f='${Status}' aerolume 2>/dev/null || echo unknown; }
# The service as `ativar` leaves it: its two units and the factory minimum it kept.
instalarServico() {
  printf '[Unit]\nDescription=Aerolume minimum\n[Service]\nType=oneshot\nExecStart=/usr/libexec/aerolume/aerolume 2000 --tampa\n' >"$unidades.service"
  printf '[Timer]\nOnBootSec=15s\nOnUnitActiveSec=15s\nAccuracySec=1s\n[Install]\nWantedBy=timers.target\n' >"$unidades.timer"
  mkdir -p /var/lib/aerolume
  echo 1200 >/var/lib/aerolume/minimo-de-fabrica
}
desativarTermina() {
  # shellcheck disable=SC2016  # for the written script to expand
  printf '#!/bin/sh\necho "$0 $*" >>%s\nexit %s\n' "$chamadas" "$1" >"$desativar"
  rm -f "$chamadas"
}
chamadasDeDesativar() { if [ -f "$chamadas" ]; then wc -l <"$chamadas"; else echo 0; fi; }

echo "-- apt on a fresh Debian: every dependency from the archive, starting from nothing installed"
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -print -quit)" ]; then
  falha "apt has no package lists: run apt-get update"
fi
nada=$(mktemp)
if apt-get install --simulate -o Dir::State::status="$nada" "$deb" >/tmp/simulado 2>&1; then
  grep -q '^Inst aerolume ' /tmp/simulado || falha "apt would not install aerolume: $(cat /tmp/simulado)"
  echo "apt would install aerolume and $(grep -c '^Inst ' /tmp/simulado) packages with it"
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
[ -e /var/lib/aerolume ] && falha "installing made /var/lib/aerolume"
[ -e "$unidades.service" ] && falha "installing made the service's units"

echo "-- removal with no service installed leaves desativar alone"
desativarTermina 0
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove: $(cat /tmp/dpkg)"
[ "$(chamadasDeDesativar)" = 0 ] || falha "desativar ran with no service installed"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install again: $(cat /tmp/dpkg)"

echo "-- an upgrade keeps the service"
instalarServico
desativarTermina 0
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install over itself: $(cat /tmp/dpkg)"
[ "$(chamadasDeDesativar)" = 0 ] || falha "desativar ran on an upgrade"
[ -f "$unidades.timer" ] || falha "an upgrade removed the service's timer"

echo "-- removal with the service installed runs desativar once"
desativarTermina 0
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove: $(cat /tmp/dpkg)"
[ "$(cat "$chamadas" 2>/dev/null)" = "$desativar " ] || falha "desativar ran $(chamadasDeDesativar) times: $(cat "$chamadas" 2>/dev/null)"
grep -q 'could not be turned off' /tmp/dpkg && falha "a warning after desativar succeeded: $(cat /tmp/dpkg)"
[ "$(estado)" = "deinstall ok config-files" ] || falha "after removal: status $(estado)"
[ -f /var/lib/aerolume/minimo-de-fabrica ] || falha "removal forgot the factory minimum; only purging does"

echo "-- a desativar that fails is told and the removal goes on"
dpkg --install "$deb" >/tmp/dpkg 2>&1 || falha "dpkg --install again: $(cat /tmp/dpkg)"
desativarTermina 3
dpkg --remove aerolume >/tmp/dpkg 2>&1 || falha "dpkg --remove with desativar failing: $(cat /tmp/dpkg)"
[ "$(chamadasDeDesativar)" = 1 ] || falha "desativar ran $(chamadasDeDesativar) times"
grep -q 'could not be turned off (status 3)' /tmp/dpkg || falha "no warning that desativar failed: $(cat /tmp/dpkg)"
[ "$(estado)" = "deinstall ok config-files" ] || falha "after removal: status $(estado)"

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
