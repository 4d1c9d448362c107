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
#   test_display.sh run-alone RUN_DIR COMMAND...
#                                   COMMAND in fresh folders on an Xvfb of its
#                                   own, with a window manager (openbox), for
#                                   tests that send keys to whatever window has
#                                   the focus or that resize, maximise and
#                                   minimise the game's window as players do
set -eu
action=$1 run=$2
shift 2

# start_xvfb FILE: a private Xvfb at 1280x720 on a free display, its number in
# FILE once it accepts clients, its process id in FILE.pid. Without -noreset it
# would reset whenever its last client leaves and refuse the next client that
# connects in that moment.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x720x24 -noreset -nolisten tcp 3>"$1" >"$1.log" 2>&1 &
  echo $! >"$1.pid"
  tries=0
  until grep -q '^[0-9]' "$1" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$(cat "$1.pid")" 2>/dev/null; then
      echo "the test display did not start:" >&2
      cat "$1.log" >&2
      return 1
    fi
    sleep 0.1
  done
}

# start_window_manager FILE: openbox on the display named in FILE, its process
# id in FILE.wm.pid, once it manages windows (a window of its own announces it,
# which `wmctrl -m` looks for). It keeps its settings and cache in FILE.wm, not
# in the home of the person running the tests. Windows get no frame and no
# border: a game window of the screen's size then fits on it whole (the X
# server hands out only the pixels of a window that are on the screen) and
# keeps its size, where openbox would shrink it to make room for a title bar.
# With no key bindings, every key goes to the focused window.
start_window_manager() {
  mkdir -p "$1.wm"
  cat >"$1.wm/rc.xml" <<'EOF'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><keepBorder>no</keepBorder></theme>
  <applications><application class="*"><decor>no</decor></application></applications>
</openbox_config>
EOF
  DISPLAY=:$(cat "$1") HOME=$1.wm XDG_CONFIG_HOME=$1.wm XDG_CACHE_HOME=$1.wm XDG_DATA_HOME=$1.wm \
    openbox --sm-disable --config-file "$1.wm/rc.xml" >"$1.wm.log" 2>&1 &
  echo $! >"$1.wm.pid"
  tries=0
  until DISPLAY=:$(cat "$1") wmctrl -m >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$(cat "$1.wm.pid")" 2>/dev/null; then
      echo "the window manager did not start:" >&2
      cat "$1.wm.log" >&2
      return 1
    fi
    sleep 0.1
  done
}

case "$action" in
  run-alone)
    case "$*" in
      # Listing a program's tests needs no display.
      *--gtest_list_tests*) exec "$0" run "$run" "$@" ;;
    esac
    mkdir -p "$run/homes"
    own=$(mktemp "$run/homes/display-XXXXXX")
    start_xvfb "$own"
    trap 'for pid in "$own.wm.pid" "$own.pid"; do kill "$(cat "$pid" 2>/dev/null)" 2>/dev/null || true; done' EXIT
    start_window_manager "$own"
    trap 'exit 143' TERM INT
    status=0
    CRUMBRISE_TEST_DISPLAY_FILE=$own "$0" run "$run" "$@" || status=$?
    exit $status
    ;;
  start)
    # A run that was cut short leaves its server behind.
    [ -f "$run/display.pid" ] && kill "$(cat "$run/display.pid")" 2>/dev/null || true
    rm -f "$run/display" "$run/display.pid" "$run/display.log"
    mkdir -p "$run/homes"
    start_xvfb "$run/display"
    echo "test display :$(cat "$run/display")"
    ;;
  stop)
    # The run's server, and any a test's own (and its window manager) left
    # behind when it was killed.
    for pid in "$run/display.pid" "$run"/homes/display-*.pid; do
      [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null || true
    done
    rm -rf "$run" 2>/dev/null || true
    ;;
  run)
    display_file=${CRUMBRISE_TEST_DISPLAY_FILE:-$run/display}
    if [ -s "$display_file" ]; then
      DISPLAY=:$(cat "$display_file")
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
    echo "usage: $0 start|stop|run|run-alone RUN_DIR [COMMAND...]" >&2
    exit 2
    ;;
esac
