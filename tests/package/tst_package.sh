#!/usr/bin/env bash
# Builds the Debian package from the built tree, unpacks it into a temporary root and runs
# the program from there, so that the installed layout is proven rather than assumed: the
# program finds its data beside it, the desktop files validate, .ppr files get their type.
#
# tst_package.sh BUILD_DIR SOURCE_DIR CPACK APP_ID VERSION MIME_TYPE
set -euo pipefail
build="$1" source="$2" cpack="$3" id="$4" version="$5" mime="$6"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# The width of a PNG file, or nothing when it is none.
png_width() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 0
  od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' '
}

step "cpack -G DEB"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not build the package"
fi
deb="$work/out/corvetta_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no package $(basename "$deb")"; }

step "package control fields"
[ "$(dpkg-deb -f "$deb" Package)" = corvetta ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Computed from the binary: the C library and the Qt libraries it links, plus the Qt plugins.
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "Depends lacks $needed"
done

step "dpkg-deb -x"
root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for f in usr/bin/corvetta \
         usr/share/corvetta/default_prefs.ptf usr/share/corvetta/default_project_kvx.ppr \
         usr/share/corvetta/line_map_prefs.ptf usr/share/corvetta/Corvetta_1_3_Manual.pdf \
         usr/share/corvetta/manual/index.html usr/share/corvetta/manual/pictures/main_window.png \
         usr/share/corvetta/manual/pictures/map_1.png \
         usr/share/corvetta/CorvettaView/index.htm \
         usr/share/corvetta/Samples/SampleTown/SampleTown.ppr \
         usr/share/corvetta/Samples/SampleTown/images/line_map_1.jpg \
         "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
         "usr/share/mime/packages/$id.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
[ -x "$root/usr/bin/corvetta" ] || fail "usr/bin/corvetta is not executable"
# Every picture the installed manual shows is installed beside it.
pictures=$(grep -o 'src="pictures/[^"]*"' "$share/corvetta/manual/index.html" | sed 's/^src="//; s/"$//')
[ -n "$pictures" ] || fail "the manual shows no pictures"
for p in $pictures; do
  [ -f "$share/corvetta/manual/$p" ] || fail "the manual's picture $p is not installed"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(png_width "$png")" = "$size" ] || fail "the ${size}x${size} icon is $(png_width "$png") pixels wide"
done

step "desktop entry"
desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=corvetta %f" "$desktop" || fail "the desktop entry starts another program"
grep -q "^MimeType=.*$mime;" "$desktop" || fail "the desktop entry does not open $mime"

step "AppStream metainfo"
metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
shot="$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")"
[ -n "$shot" ] || fail "no screenshot"
[ -f "$source/data/desktop/$(basename "$shot")" ] || fail "the screenshot $(basename "$shot") is not in data/desktop"

step "MIME type of project files"
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/$id.xml" "$work/mime/packages/"
XDG_DATA_HOME="$work" update-mime-database "$work/mime" || fail "update-mime-database"
grep -q "^[0-9]*:$mime:\*\.ppr$" "$work/mime/globs2" || fail "*.ppr is not $mime"
grep -qx "$mime:$id" "$work/mime/icons" || fail "$mime files do not show the program's icon"

step "running the installed program"
# Its own data only: nothing of the build tree or the user's folders.
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  XDG_CONFIG_HOME="$work/home/config" XDG_DATA_DIRS="$work/none"
mkdir -p "$HOME"
program="$root/usr/bin/corvetta"
[ "$("$program" --version)" = "Corvetta Rezo $version" ] || fail "--version says $("$program" --version)"

sample="$share/corvetta/Samples/SampleTown/SampleTown.ppr"
"$program" render "$sample" --map "Town map" -o "$work/town.png" || fail "render of the installed sample"
[ "$(png_width "$work/town.png")" = 1200 ] || fail "the rendered map is not a 1200 pixels wide PNG"

# A mark in the installed viewer shows that the website is made from the installed data.
echo "<!-- installed copy -->" >>"$share/corvetta/CorvettaView/index.htm"
"$program" website "$sample" "$work/site" || fail "website of the installed sample"
grep -q "installed copy" "$work/site/index.htm" || fail "the website's viewer is not the installed one"
[ -f "$work/site/SampleTown.ppr" ] && [ -f "$work/site/images/line_map_1.jpg" ] || fail "the website lacks the project"

echo "PASS: $(basename "$deb") installs and runs"
