#!/usr/bin/env bash
# Inside a fresh system of the README's case, as root: the copied checkout made a repository to
# clone (one commit, dated as the checkout's last one, so that its package is dated the same), then
# the README's commands as the developer, logged in with `su -` as a developer would be.
# Usage: readme.sh SOURCE COMMIT_TIME RELEASE
set -u
src=$1
when=$2
release=$3
echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"), $(uname -m)"
cd "$src" || exit 1
git init -q && git add -A &&
  GIT_AUTHOR_DATE="@$when" GIT_COMMITTER_DATE="@$when" git -c user.name=Tarkonya -c user.email=tarkonya@localhost \
    commit -q -m "the checkout under test" || { echo "FAIL: $release: the checkout could not be made a repository"; exit 1; }
chown -R developer:developer "$src"
su - developer -c "bash $src/tests/distro/developer.sh $src $release"
