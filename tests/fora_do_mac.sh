#!/usr/bin/env bash
# Guards the real machine while the tests run: records, before any test, what stands at the
# Mac paths the system names, at the Linux service's paths, and at the places a simulated
# Mac or a view of the system could leak to, and checks
# afterwards that none of it was created or changed.
#   fora_do_mac.sh registrar FILE | conferir FILE
set -euo pipefail

retrato() {
  for caminho in /Library /Applications /System /bin/launchctl /usr/sbin/chown \
                 /bin/chown /bin/cp /bin/mkdir /bin/chmod /bin/rm /bin/sh \
                 /etc/systemd/system/com.quillmoss.aerolume.service \
                 /etc/systemd/system/com.quillmoss.aerolume.timer \
                 /etc/systemd/system/timers.target.wants/com.quillmoss.aerolume.timer \
                 /var/lib/aerolume /usr/libexec/aerolume /run/dbus/system_bus_socket \
                 "${HOME:-/root}/.local/state/aerolume-sim"; do
    if [ -e "$caminho" ] || [ -L "$caminho" ]; then
      stat -c '%n %F %a %U:%G %s %Y' "$caminho"
    else
      echo "$caminho absent"
    fi
  done
  # Installation folders belong in the test's own TMPDIR, never in the shared one.
  find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'aerolume-[0-9A-F]*-*' -newer "$1" 2>/dev/null | sort
}

case "${1:-}" in
  registrar)
    : > "$2"
    retrato "$2" > "$2.retrato"
    ;;
  conferir)
    if ! diff -u "$2.retrato" <(retrato "$2"); then
      echo "A test created or changed something outside its simulated Mac (diff above)."
      exit 1
    fi
    echo "Nothing outside the simulated Macs was created or changed."
    ;;
  *)
    echo "usage: $0 registrar|conferir FILE" >&2
    exit 2
    ;;
esac
