#!/usr/bin/env bash
# Cuts a release of the committed tree: checks that every place that names the version agrees,
# tags the commit vVERSION and makes its tarballs from that tag with git archive.
#
#   scripts/release.sh [--no-tag] OUT_DIR
#
# Before it, on a clean tree: the version in CMakeLists.txt's project(), an entry for it at the top
# of packaging/changelog (upstream's) and of debian/changelog (VERSION-1, not UNRELEASED: `dch -v
# VERSION-1` then `dch -r`), TARKONYA_RELEASE_DATE in packaging/install.cmake; all committed.
# The tag is signed (git tag -s) when git has a signing key (user.signingkey), annotated otherwise;
# --no-tag makes the tarballs of HEAD without tagging, for trying the steps out.
# OUT_DIR gets:
#   tarkonya-VERSION.tar.gz      the whole tree of the tag, debian/ included: the release
#   tarkonya_VERSION.orig.tar.gz the same without debian/, as uscan repacks it (Files-Excluded)
# `tar xf tarkonya-VERSION.tar.gz && cd tarkonya-VERSION && dpkg-buildpackage -us -uc` with the
# .orig.tar.gz beside the directory builds the Debian source and binary packages.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "release: $*" >&2
  exit 1
}

tag=1
if [ "${1:-}" = --no-tag ]; then
  tag=0
  shift
fi
[ $# -eq 1 ] || fail "usage: scripts/release.sh [--no-tag] OUT_DIR"
out=$1

[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the tree has uncommitted changes"
version=$(sed -n 's/^project(Tarkonya VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no X.Y.Z version in CMakeLists.txt's project()"
upstream=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[ "$upstream" = "$version" ] || fail "packaging/changelog starts with $upstream, not $version"
debian=$(dpkg-parsechangelog -l debian/changelog -S Version)
[[ $debian == "$version"-* ]] || fail "debian/changelog starts with $debian, not $version-REVISION"
distribution=$(dpkg-parsechangelog -l debian/changelog -S Distribution)
[ "$distribution" != UNRELEASED ] || fail "debian/changelog's entry for $debian is UNRELEASED (dch -r)"
date=$(sed -n 's/^set(TARKONYA_RELEASE_DATE \(.*\))$/\1/p' packaging/install.cmake)
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "no TARKONYA_RELEASE_DATE in packaging/install.cmake"

ref=HEAD
if [ $tag = 1 ]; then
  ! git rev-parse -q --verify "refs/tags/v$version" >/dev/null || fail "the tag v$version exists already"
  sign=-a
  [ -n "$(git config user.signingkey || true)" ] && sign=-s
  git tag "$sign" -m "Tarkonya $version" "v$version"
  ref=v$version
fi

mkdir -p "$out"
prefix=tarkonya-$version/
git archive --format=tar.gz --prefix="$prefix" -o "$out/tarkonya-$version.tar.gz" "$ref"
git archive --format=tar.gz --prefix="$prefix" -o "$out/tarkonya_$version.orig.tar.gz" "$ref" -- . ':(exclude)debian'
echo "release $version ($ref, $(git rev-parse --short "$ref^{commit}")): $out/tarkonya-$version.tar.gz," \
  "$out/tarkonya_$version.orig.tar.gz"
