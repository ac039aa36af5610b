#!/usr/bin/env bash
# scripts/release.sh on a clone of this checkout's last commit: the release tarball holds the commit's
# whole tree under tarkonya-VERSION/, the .orig.tar.gz the same without debian/; the tag vVERSION is
# made once; a debian/changelog entry of another version or still UNRELEASED is refused.
. "$(dirname "$0")/lib.sh"
package_init "$@"
repo="$TMP/repo"
# The checkout may belong to another user than the one testing (package.user.*), whose own git
# settings are none of the test's business: the test's own, with a name for the tag.
printf '[safe]\n\tdirectory = *\n[user]\n\tname = Tester\n\temail = tester@example.invalid\n' >"$TMP/gitconfig"
export GIT_CONFIG_GLOBAL="$TMP/gitconfig"
git clone -q --no-hardlinks "$SOURCE_ROOT" "$repo" >"$TMP/clone.log" 2>&1 || fail "git clone of the checkout: $(cat "$TMP/clone.log")"
gitr() {
  git -C "$repo" "$@"
}

"$repo/scripts/release.sh" "$TMP/out" >"$TMP/release.log" 2>&1 || fail "release.sh: $(cat "$TMP/release.log")"
[ "$(gitr tag --list 'v*')" = "v$VERSION" ] || fail "tags after the release: $(gitr tag --list)"
[ "$(gitr cat-file -t "v$VERSION")" = tag ] || fail "v$VERSION is not an annotated tag"

# members TARBALL: its files, without the prefix, sorted.
members() {
  tar -tzf "$1" | grep -v '/$' | sed "s|^tarkonya-$VERSION/||" | sort
}
gitr ls-files | sort >"$TMP/tracked"
members "$TMP/out/tarkonya-$VERSION.tar.gz" | diff -u "$TMP/tracked" - >&2 || fail "the release tarball is not the commit's tree"
grep -v '^debian/' "$TMP/tracked" >"$TMP/upstream"
members "$TMP/out/tarkonya_$VERSION.orig.tar.gz" | diff -u "$TMP/upstream" - >&2 ||
  fail "the .orig.tar.gz is not the commit's tree without debian/"

out=$("$repo/scripts/release.sh" "$TMP/again" 2>&1) && fail "a second release of $VERSION went through"
[[ $out == *"the tag v$VERSION exists already"* ]] || fail "a second release: $out"

# Each case edits debian/changelog's first line and commits; release.sh must refuse with the reason.
cases=(
  "s/^tarkonya ([^)]*)/tarkonya (9.9.9-1)/|debian/changelog starts with 9.9.9-1, not $VERSION-REVISION"
  "s/) unstable;/) UNRELEASED;/|is UNRELEASED"
)
for case in "${cases[@]}"; do
  edit=${case%%|*} reason=${case#*|}
  gitr checkout -q "v$VERSION" -- debian/changelog
  sed -i "1$edit" "$repo/debian/changelog"
  gitr commit -q -a -m "$edit"
  out=$("$repo/scripts/release.sh" --no-tag "$TMP/refused" 2>&1) && fail "release.sh took a changelog edited by $edit"
  [[ $out == *"$reason"* ]] || fail "release.sh after $edit: $out"
done

pass "release tarball and .orig.tar.gz of v$VERSION; a second release and a wrong debian/changelog refused"
