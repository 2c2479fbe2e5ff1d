#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, moves that prefix
# elsewhere (so nothing can lean on the path it was installed to) and checks
# the installed tree: its layout, run paths free of the build tree, the
# installed programs run from there, and the launcher and MIME types are
# valid and recognise measurement data files by their magic texts.
#
# Usage: test-install.sh BUILD_DIR PROJECT_VERSION FIXTURE_DIR
set -euo pipefail
build=$1
version=$2
fixtures=$3

tmp=$(mktemp -d)
gui_pid=
cleanup() {
  if [ -n "$gui_pid" ]; then kill "$gui_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$tmp/staged" >/dev/null
mv "$tmp/staged" "$tmp/prefix"
p=$tmp/prefix

# --- Layout ---------------------------------------------------------------
for f in bin/korvexlog bin/korvexlog-tool bin/korvexlog-sim \
         share/applications/korvexlog.desktop share/mime/packages/korvexlog.xml \
         share/icons/hicolor/scalable/apps/korvexlog.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-korvexlog-bmd.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-korvexlog-view.svg \
         share/man/man1/korvexlog.1.gz share/man/man1/korvexlog-tool.1.gz share/man/man1/korvexlog-sim.1.gz \
         share/doc/korvexlog/copyright share/doc/korvexlog/changelog.gz; do
  [ -e "$p/$f" ] || fail "not installed: $f"
done
libs=$(find "$p/lib" -name 'lib*.so*' | sort)
for lib in libplotvane.so libkorvexplatform.so; do
  printf '%s\n' "$libs" | grep "/korvexlog/$lib\$" >/dev/null || fail "not installed: $lib (in a korvexlog folder under lib)"
done
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/korvexlog mimetypes/application-x-korvexlog-bmd mimetypes/application-x-korvexlog-view; do
    png=$p/share/icons/hicolor/${size}x${size}/$icon.png
    if [ ! -s "$png" ]; then
      fail "icon missing: $png"
    elif [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
      fail "not a PNG: $png"
    fi
  done
done

# --- Run paths ----------------------------------------------------------------
# Nothing installed may find its libraries through the build tree.
for f in "$p"/bin/* $libs $(find "$p/lib" -name korvexlog-tool-full); do
  runpath=$(readelf -d "$f" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  case "$runpath" in
    *"$build"*) fail "$(basename "$f") run path names the build tree: $runpath" ;;
  esac
  missing=$(env -u LD_LIBRARY_PATH ldd "$f" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$(basename "$f") lacks libraries: $missing"
  # The program's own libraries come from the installed tree.
  while read -r lib arrow where _; do
    case "$where" in
      "$p"/*) ;;
      *) fail "$(basename "$f") loads $lib from $where" ;;
    esac
  done < <(env -u LD_LIBRARY_PATH ldd "$f" | grep -E 'lib(plotvane|korvexplatform)\.so')
done
env -u LD_LIBRARY_PATH ldd "$p/bin/korvexlog" | grep 'libkorvexplatform\.so' >/dev/null ||
  fail "korvexlog does not load libkorvexplatform"

# --- The installed programs -----------------------------------------------------
# --help and --version answer on standard output without a display.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH)
for prog in korvexlog korvexlog-tool korvexlog-sim; do
  if ! out=$("${nodisplay[@]}" "$p/bin/$prog" --version 2>"$tmp/err"); then
    fail "$prog --version failed: $(cat "$tmp/err")"
  elif [ "$(printf '%s\n' "$out" | head -n 1)" != "$prog (KorvexLog) $version" ]; then
    fail "$prog --version printed: $out"
  fi
  if ! out=$("${nodisplay[@]}" "$p/bin/$prog" --help 2>"$tmp/err"); then
    fail "$prog --help failed: $(cat "$tmp/err")"
  elif ! printf '%s\n' "$out" | grep -i "^usage: $prog" >/dev/null; then
    fail "$prog --help printed: $out"
  fi
  [ -s "$tmp/err" ] && fail "$prog wrote to standard error: $(cat "$tmp/err")"
  zcat "$p/share/man/man1/$prog.1.gz" | sed -n 1p | grep -F "KorvexLog $version" >/dev/null ||
    fail "man page of $prog does not carry version $version"
done

# The installed tool reads the fixtures exactly as the build tree's does.
for name in cyclic_2ch.bmd manual_lid.bmd; do
  if ! installed=$("${nodisplay[@]}" "$p/bin/korvexlog-tool" info "$fixtures/$name" 2>"$tmp/err"); then
    fail "installed korvexlog-tool info $name failed: $(cat "$tmp/err")"
    continue
  fi
  built=$("$build/tools/korvexlog-tool/korvexlog-tool" info "$fixtures/$name")
  [ "$installed" = "$built" ] || fail "installed korvexlog-tool info $name differs from the build tree's"
  printf '%s\n' "$installed" | grep '"records": [1-9]' >/dev/null || fail "korvexlog-tool info $name shows no records"
done

# korvexlog-tool runs info and csv with Qt Core alone and hands the other
# commands to korvexlog-tool-full in the private library folder.
full=$(find "$p/lib" -name korvexlog-tool-full -path '*/korvexlog/*')
[ -n "$full" ] || fail "not installed: korvexlog-tool-full (in a korvexlog folder under lib)"
gui_libs=$(env -u LD_LIBRARY_PATH ldd "$p/bin/korvexlog-tool" | grep -E 'libQt6(Gui|Widgets|PrintSupport)|libplotvane|libkorvexplatform' || true)
[ -z "$gui_libs" ] || fail "korvexlog-tool loads GUI libraries: $gui_libs"
if ! out=$("${nodisplay[@]}" "$p/bin/korvexlog-tool" stats "$fixtures/cyclic_2ch.bmd" 2>"$tmp/err"); then
  fail "installed korvexlog-tool stats failed: $(cat "$tmp/err")"
else
  [ "$out" = "$("$build/tools/korvexlog-tool/korvexlog-tool" stats "$fixtures/cyclic_2ch.bmd")" ] ||
    fail "installed korvexlog-tool stats differs from the build tree's"
fi
# Without the full tool the light one says what is missing.
if [ -n "$full" ]; then
  mv "$full" "$full.away"
  "${nodisplay[@]}" "$p/bin/korvexlog-tool" stats "$fixtures/cyclic_2ch.bmd" >/dev/null 2>"$tmp/err" && rc=0 || rc=$?
  [ "$rc" = 1 ] && grep -F "cannot run $full" "$tmp/err" >/dev/null ||
    fail "korvexlog-tool without korvexlog-tool-full: status $rc, said: $(cat "$tmp/err")"
  mv "$full.away" "$full"
fi

# The program itself starts from the installed tree and keeps running (on
# the offscreen platform, with private settings and a private single-instance
# socket so that it meets no other instance).
mkdir -p "$tmp/config/KorvexLog" "$tmp/run"
printf '[International]\nLanguage=ENG\n[Interface]\nPort=1\n' >"$tmp/config/KorvexLog/KorvexLog.ini"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$tmp/config" TMPDIR="$tmp/run" \
  "$p/bin/korvexlog" --bus=demo >"$tmp/gui.out" 2>&1 &
gui_pid=$!
sleep 2
if kill -0 "$gui_pid" 2>/dev/null; then
  kill "$gui_pid"
  wait "$gui_pid" 2>/dev/null || true
else
  wait "$gui_pid" && rc=0 || rc=$?
  fail "installed korvexlog --bus=demo ended at once (status $rc): $(cat "$tmp/gui.out")"
fi
gui_pid=

# --- Launcher and file types --------------------------------------------------
desktop=$p/share/applications/korvexlog.desktop
mimexml=$p/share/mime/packages/korvexlog.xml
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects korvexlog.desktop"
else
  echo "note: desktop-file-validate not installed, launcher not validated"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$mimexml" || fail "xmllint rejects the MIME XML"
else
  echo "note: xmllint not installed, MIME XML not checked"
fi
grep -qx 'Exec=korvexlog %F' "$desktop" || fail "launcher does not start korvexlog with the files"
grep -qx 'Icon=korvexlog' "$desktop" || fail "launcher has not the program's icon"
for type in $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mimexml"); do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "launcher does not open $type"
  icon=${type/\//-}
  [ -e "$p/share/icons/hicolor/scalable/mimetypes/$icon.svg" ] || fail "no icon for $type"
done

# A file manager's view: build a private MIME database from the installed
# XML and ask GIO what the files are, names without extension included (the
# magic texts must carry those).
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  mkdir -p "$tmp/xdg/mime/packages" "$tmp/home" "$tmp/files"
  cp "$mimexml" "$tmp/xdg/mime/packages/"
  update-mime-database "$tmp/xdg/mime" >/dev/null || fail "update-mime-database rejects the MIME XML"
  cp "$fixtures/cyclic_2ch.bmd" "$tmp/files/plain-magic"
  cp "$fixtures/manual_lid.bmd" "$tmp/files/lid-magic"
  cp "$fixtures/cyclic_2ch.bmd" "$tmp/files/by-name.bmd"
  printf '[MDI]\r\nVersion=1.1\r\n' >"$tmp/files/by-name.kvf"
  # Right lengths with wrong text, and the right text behind the wrong length.
  printf '\042\000Morvenhall binaere Messdaten-DateX' >"$tmp/files/wrong-text"
  printf '\052\000Morvenhall binaere Messdaten-Datei' >"$tmp/files/wrong-length"
  while read -r file expected; do
    got=$(XDG_DATA_DIRS="$tmp/xdg" XDG_DATA_HOME="$tmp/home" \
          gio info -a standard::content-type "$tmp/files/$file" | sed -n 's/.*standard::content-type: //p')
    if [ "$expected" = "-" ]; then
      case "$got" in application/x-korvexlog-*) fail "$file taken for $got" ;; esac
    elif [ "$got" != "$expected" ]; then
      fail "$file recognised as '$got', expected $expected"
    fi
  done <<EOF
plain-magic application/x-korvexlog-bmd
lid-magic application/x-korvexlog-bmd
by-name.bmd application/x-korvexlog-bmd
by-name.kvf application/x-korvexlog-view
wrong-text -
wrong-length -
EOF
else
  echo "note: update-mime-database or gio not installed, file type recognition not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install test passed ($p)"
