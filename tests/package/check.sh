#!/usr/bin/env bash
# The Debian package as a school's IT person meets it: built, its menu
# entries, metainfo and the package itself validated, then unpacked into a
# scratch root where vzadmin sets up a class and both games start on the
# installed data, Blendwise for a pupil's account and Sentences for a
# teacher's, reach the title page of the first green story and end by
# File > Exit, their sessions in the class log; the Teacher's Desk opens
# that class by itself, changeable for the teacher and not for the pupil.
# Needs root, to act as those accounts; it fails, never skips, without it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
started=$SECONDS

fail() {
    echo "package check: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run it as root: it starts the games as a pupil's and a teacher's account"

echo "== Building the package"
rm -f "$build"/vz-story-books_*.deb
cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/vz-story-books_*.deb)
version=$(sed -n 's/^project(VZStoryBooks VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the project's $version"
for needed in libqt6widgets6 libqt6multimedia6 libqt6svg6 libqt6charts6 libqt6printsupport6 adduser \
    fonts-liberation; do
    dpkg-deb -f "$deb" Depends | grep -q "\b$needed\b" || fail "the package does not depend on $needed"
done
echo "$(basename "$deb"): $(du -h "$deb" | cut -f1), depends on: $(dpkg-deb -f "$deb" Depends)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

echo "== Menu entries and metainfo"
entries=$(cd "$root/usr/share/applications" && echo *.desktop)
[ "$entries" = "org.vzstorybooks.Blendwise.desktop org.vzstorybooks.Sentences.desktop \
org.vzstorybooks.TeacherDesk.desktop" ] || fail "the menu entries are not the games' and the desk's: $entries"
for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "$(basename "$entry") does not validate"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 48x48 64x64 128x128 256x256; do
        [ -s "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon $icon"
    done
    [ -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
    command=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$root/usr/bin/$command" ] || fail "$(basename "$entry") starts $command, which is not installed"
    [ -s "$root/usr/share/man/man1/$command.1.gz" ] || fail "no manual page for $command"
    # The desk is for teachers: not among the children's programs.
    kids=$(grep -c '^Categories=.*Kids' "$entry" || true)
    [ "$kids" = "$([ "$command" = vzteacher ] && echo 0 || echo 1)" ] ||
        fail "$(basename "$entry") is in the wrong menu: $(grep '^Categories=' "$entry")"
    echo "$(basename "$entry"): valid, $command, icons at 48 to 256 and scalable, manual page"
done
for entry in "$root"/usr/share/applications/*.desktop; do
    id=$(basename "$entry" .desktop)
    [ -s "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo for $id"
done
for info in "$root"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$info" >"$scratch/appstream.txt" 2>&1 || {
        cat "$scratch/appstream.txt"
        fail "$(basename "$info") does not validate"
    }
    echo "$(basename "$info"): $(tail -n 1 "$scratch/appstream.txt")"
done

echo "== lintian (errors fail; warnings and notes listed)"
if ! lintian --display-info --pedantic --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1; then
    cat "$scratch/lintian.txt"
    fail "lintian found errors"
fi
grep -v 'running with root privileges' "$scratch/lintian.txt" || echo "No tags."


echo "== A class set up with the installed vzadmin"
vzadmin="$root/usr/bin/vzadmin"
class="$scratch/class"
teachers=60100
pupil=(setpriv --reuid=60001 --regid=60001 --clear-groups)
teacher=(setpriv --reuid=60002 --regid=60002 --groups=$teachers)
"$vzadmin" init "$class" --tracking on
"$vzadmin" rights "$class" --group $teachers --fix
"$vzadmin" show "$class" | tee "$scratch/show.txt"
grep -q '^Tracking log: on$' "$scratch/show.txt" || fail "vzadmin show does not show the tracking log on"
[ "$(stat -c %a "$class/LOG.VZ")" = 666 ] || fail "LOG.VZ is not open to every account"
# The pupils' games add to this school year's progress file, which they may
# not make: it is made for them.
year=$(date +%Y)
[ "$(date +%-m)" -ge 8 ] || year=$((year - 1))
progress="PROGRESS-$year-$((year + 1)).CSV"
next="PROGRESS-$((year + 1))-$((year + 2)).CSV"
for file in "$progress" "$next"; do
    [ "$(stat -c %a "$class/$file" 2>/dev/null)" = 666 ] || fail "$file was not made open to every account"
done

export VZ_STORY_BOOKS_CONF="$scratch/vz-story-books.conf"
data="$root/usr/share/vz-story-books/data"
printf '# a scratch class\nclass-folder = %s\ndata-folder = %s\n' "$class" "$data" >"$VZ_STORY_BOOKS_CONF"
[ "$("$vzadmin" where class)" = "$class" ] || fail "vzadmin where does not name the class folder"
"$vzadmin" check-data "$data" | tail -n 1

# Starts a game of the unpacked package offscreen as an account; it must
# show the title page of the first green story and end by itself.
play() {
    local who=$1 command=$2 uid=$3
    shift 3
    local home="$scratch/home-$uid"
    mkdir -p "$home/run"
    chown -R "$uid:$uid" "$home"
    chmod 700 "$home/run"
    local out="$scratch/$command.out"
    if ! env HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen VZ_END_ON_TITLE_PAGE=1 \
        timeout 60 "$@" "$root/usr/bin/$command" >"$out" 2>"$scratch/$command.err"; then
        cat "$out" "$scratch/$command.err" >&2
        fail "$command did not reach a title page and end for the $who"
    fi
    grep -q '^Title page of 49SHIP: ' "$out" || fail "$command started on another page: $(cat "$out")"
    echo "$command, as the $who: $(cat "$out")"
}

echo "== The games, started from the unpacked package"
play pupil blendwise 60001 "${pupil[@]}"
play teacher sentences 60002 "${teacher[@]}"
"$vzadmin" log show "$class" >"$scratch/log.txt"
cat "$scratch/log.txt"
grep -q '^   Blendwise ' "$scratch/log.txt" || fail "the pupil's Blendwise session is not in the log"
grep -q '^   Sentences ' "$scratch/log.txt" || fail "the teacher's Sentences session is not in the log"
# Written in place: the files keep their owner and rights, nothing is left.
"$vzadmin" rights "$class" --group $teachers >/dev/null || fail "a game changed the class's rights"
leftovers=$(ls -A "$class" | grep -v '\.VZ$' | grep -vxF -e "$progress" -e "$next" || true)
[ -z "$leftovers" ] || fail "left in the class folder: $leftovers"

# Starts the unpacked desk offscreen as an account with no folder given; it
# prints what its window shows (the title, the class folder, the children,
# whether this account may change them, or why nothing is open) and ends.
desk() {
    local who=$1 uid=$2 home=$3
    shift 3
    mkdir -p "$home/run"
    chown -R "$uid:$uid" "$home"
    chmod 700 "$home/run"
    if ! env HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen VZ_END_WHEN_SHOWN=1 \
        timeout 60 "$@" "$root/usr/bin/vzteacher" >"$scratch/desk.out" 2>"$scratch/desk.err"; then
        cat "$scratch/desk.out" "$scratch/desk.err" >&2
        fail "vzteacher did not show its window and end for the $who"
    fi
    echo "vzteacher, as the $who:"
    sed 's/^/    /' "$scratch/desk.out"
}
# Fails unless the desk said exactly this line.
desk_said() {
    grep -qxF -- "$1" "$scratch/desk.out" || fail "vzteacher did not say \"$1\""
}

echo "== The Teacher's Desk opens the configured class by itself"
"${teacher[@]}" "$vzadmin" users add "$class" Meg Sam
desk teacher 60002 "$scratch/home-60002" "${teacher[@]}"
desk_said "Window: $(basename "$class") — Teacher's Desk"
desk_said "Class folder: $class"
desk_said "Children: Meg, Sam"
desk_said "Changes: allowed"
grep -qF "lastFolder=$class" "$scratch/home-60002/.config/VZ Story Books/Teacher's Desk.conf" ||
    fail "the desk did not remember the class for the teacher"
desk pupil 60001 "$scratch/home-60001" "${pupil[@]}"
desk_said "Class folder: $class"
grep -q "^Changes: refused\. .*sudo adduser 60001 60100" "$scratch/desk.out" ||
    fail "the desk did not tell the pupil that only the teachers' group changes the class"

echo "== Rights: a pupil may not change the settings, a teacher may"
if "${pupil[@]}" "$vzadmin" password set "$class" OWL 2>"$scratch/pupil.err"; then
    fail "a pupil changed the teacher password"
fi
grep -q "adduser" "$scratch/pupil.err" || fail "vzadmin did not tell the pupil how to get the right: $(cat "$scratch/pupil.err")"
cat "$scratch/pupil.err"
"${teacher[@]}" "$vzadmin" password set "$class" OWL
"$vzadmin" show "$class" | grep -q '^Teacher password: set$' || fail "the teacher's password was not kept"
# The desk now asks for it first; not given, it opens nothing.
desk teacher 60002 "$scratch/home-60002" "${teacher[@]}"
desk_said "Asked: Teacher password"
grep -q '^Closed: .*needs the teacher password' "$scratch/desk.out" ||
    fail "the desk opened the class without its password"

echo "== A configuration naming a folder that is not there"
printf '# a scratch class\nclass-folder = %s/nowhere\n' "$scratch" >"$VZ_STORY_BOOKS_CONF"
if "$vzadmin" where 2>"$scratch/where.err"; then
    fail "vzadmin where accepted a missing class folder"
fi
grep -qF "$VZ_STORY_BOOKS_CONF, line 2: the class folder $scratch/nowhere does not exist." "$scratch/where.err" ||
    fail "vzadmin where did not name the file and line: $(cat "$scratch/where.err")"
# The game says so (on the standard error too) and waits for the message
# to be read: nobody reads it here.
env QT_QPA_PLATFORM=offscreen VZ_END_ON_TITLE_PAGE=1 timeout 8 "$root/usr/bin/blendwise" \
    >"$scratch/missing.out" 2>"$scratch/missing.err" || true
grep -qF "line 2: the class folder $scratch/nowhere does not exist." "$scratch/missing.err" ||
    fail "blendwise did not name the file and line: $(cat "$scratch/missing.err")"
[ ! -s "$scratch/missing.out" ] || fail "blendwise played without its class"
grep -F 'Blendwise:' "$scratch/missing.err"
# The desk, for an account that has opened no class before, says the same.
desk "new account" 60003 "$scratch/home-60003" setpriv --reuid=60003 --regid=60003 --clear-groups
grep -qF "Closed: $VZ_STORY_BOOKS_CONF, line 2: the class folder $scratch/nowhere does not exist." "$scratch/desk.out" ||
    fail "vzteacher did not name the file and line"

echo "Package check passed in $((SECONDS - started)) s."
