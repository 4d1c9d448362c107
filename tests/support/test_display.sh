#!/bin/sh
# The X server a ctest run draws on, started before its first test and ended
# after its last (a ctest fixture), whether or not the person running the
# tests has a display: the windowed tests send keys to whatever has the focus,
# so they never run on someone's desktop. Every test then gets a home and XDG
# folders of its own under the run's folder, so no test reads or writes the
# files of the person running it.
#
#   test_display.sh start RUN_DIR   a private Xvfb at 1280x720 for RUN_DIR
#   test_display.sh stop RUN_DIR    ends that server, removes RUN_DIR
#   test_display.sh run RUN_DIR COMMAND...
#                                   COMMAND on that display, in fresh folders
set -eu
action=$1 run=$2
shift 2
case "$action" in
  start)
    # A run that was cut short leaves its server behind.
    [ -f "$run/xvfb.pid" ] && kill "$(cat "$run/xvfb.pid")" 2>/dev/null || true
    rm -f "$run/display" "$run/xvfb.pid" "$run/xvfb.log"
    mkdir -p "$run/homes"
    # Xvfb picks a free display and writes its number once it accepts clients.
    # Without -noreset it would reset whenever its last client leaves and
    # refuse the next test that connects in that moment.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -noreset -nolisten tcp 3>"$run/display" >"$run/xvfb.log" 2>&1 &
    echo $! >"$run/xvfb.pid"
    tries=0
    until grep -q '^[0-9]' "$run/display" 2>/dev/null; do
      tries=$((tries + 1))
      if [ $tries -gt 100 ] || ! kill -0 "$(cat "$run/xvfb.pid")" 2>/dev/null; then
        echo "the test display did not start:" >&2
        cat "$run/xvfb.log" >&2
        exit 1
      fi
      sleep 0.1
    done
    echo "test display :$(cat "$run/display")"
    ;;
  stop)
    [ -f "$run/xvfb.pid" ] && kill "$(cat "$run/xvfb.pid")" 2>/dev/null || true
    rm -rf "$run" 2>/dev/null || true
    ;;
  run)
    if [ -s "$run/display" ]; then
      DISPLAY=:$(cat "$run/display")
      export DISPLAY
    else
      # Listing a program's tests needs no display; nothing else runs here
      # without the run's own.
      unset DISPLAY
    fi
    mkdir -p "$run/homes"
    home=$(mktemp -d "$run/homes/XXXXXX")
    mkdir "$home/config" "$home/data"
    # Caches (Mesa keeps its compiled shaders there) are no player data: one
    # for the whole run.
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$run/cache
    export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
    # What the sanitizer build reports and leaves alone (a normal build ignores
    # these). Mesa, X11 and the sound library keep a few allocations until
    # exit by design. The sanitizer runtime's own record of thread-local
    # blocks is off: for a block the C library put 16 bytes past a page start
    # it reads a header that is not there, and the leak check at exit crashes
    # scanning a made-up range (tests/sanitizer shows it); the leak check still
    # reaches those blocks through the C library's own pointers.
    : "${LSAN_OPTIONS:=suppressions=$(dirname "$(realpath "$0")")/../sanitizer.supp:print_suppressions=0}"
    : "${ASAN_OPTIONS:=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
    : "${UBSAN_OPTIONS:=print_stacktrace=1:halt_on_error=1}"
    export LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS
    exec "$@"
    ;;
  *)
    echo "usage: $0 start|stop|run RUN_DIR [COMMAND...]" >&2
    exit 2
    ;;
esac
