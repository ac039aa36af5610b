#!/usr/bin/env bash
# The first process of a run's private mount, process and network namespaces (see distro.sh): the
# cached system as an overlay, with /proc, /sys, /dev and fresh /tmp, /run and /dev/shm, the checkout
# and the .deb copied in, then inside.sh in it. Every mount and process ends with this one.
# Environment: RUN (the run's directory), LOWER (the cached system), PLAYER_UID. Arguments: the tasks,
# or "readme RELEASE COMMIT_TIME" for the README's case (readme.sh; the network is the host's there).
set -euo pipefail
root=$RUN/root
src=/home/player/tarkonya

# The mounts belong to this namespace alone and go with it; unmounted here all the same.
trap 'umount -R "$root" 2>/dev/null || true' EXIT
mount -t overlay overlay -o "lowerdir=$LOWER,upperdir=$RUN/upper,workdir=$RUN/work" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
# As a booted system has them (systemd-tmpfiles), for X servers started by a user.
install -d -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
install -d -o "$PLAYER_UID" -g "$PLAYER_UID" -m 700 "$root/run/user/$PLAYER_UID"
# A loopback device, as every system has (nothing else is reachable).
ip link set lo up 2>/dev/null || true

if [ "${1:-}" = readme ]; then
  src=/srv/tarkonya
  cp -a "$RUN/source" "$root$src"
  # The README's commands reach the Debian archive through the host's network.
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  status=0
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    chroot "$root" /bin/bash "$src/tests/distro/readme.sh" "$src" "$3" "$2" || status=$?
  exit $status
fi
cp -a "$RUN/source" "$root$src"
chown -R "$PLAYER_UID:$PLAYER_UID" "$root$src"
install -m 644 "$RUN/tarkonya.deb" "$root/tmp/tarkonya.deb"
install -d -m 755 "$root/tmp/debsrc"
cp "$RUN/debsrc"/* "$root/tmp/debsrc/" 2>/dev/null || true
# The end-to-end tests' probe, built on the host like the game (built from source, it would
# exist only where the system has a compiler).
install -m 755 "$RUN/e2e_probe" "$root/usr/local/bin/tarkonya-e2e-probe"
for sanitized in tarkonya_san tarkonya_san_leak; do
  [ -f "$RUN/$sanitized" ] && install -m 755 "$RUN/$sanitized" "$root/usr/local/bin/${sanitized//_/-}"
done

status=0
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
  chroot "$root" /bin/bash "$src/tests/distro/inside.sh" /tmp/tarkonya.deb "$src" "$@" || status=$?
exit $status
