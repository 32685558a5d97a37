#!/bin/sh
# The golden match, as the test suite checks it in every build:
#   golden_check.sh replay FENROOT DIR         replays DIR/golden.fenreplay to DIR/golden.digest
#   golden_check.sh record FENROOT DIR WORK    plays DIR/golden.script recording it (and keeping its
#                                              replay in the data folder), and requires the run, its
#                                              recording and its kept replay to end at the digest
# A different digest means undefined behaviour, an uninitialised read or a floating-point result
# that depends on the build, or a change of the game's rules (then scripts/record-golden).
set -eu
mode=$1 fenroot=$2 dir=$3
expected="state_digest: $(cat "$dir/golden.digest")"
check() {  # what, line
  if [ "$2" != "$expected" ]; then
    echo "golden match: $1 ended with '$2', expected '$expected'"
    echo "(after a change of the game's rules on purpose, scripts/record-golden re-records it)"
    exit 1
  fi
}
case $mode in
  replay)
    check "the golden replay" \
      "$("$fenroot" --replay "$dir/golden.fenreplay" --replay-anyway --headless --log-level warning | tail -n 1)"
    ;;
  record)
    work=$4
    rm -rf "$work"
    mkdir -p "$work"
    check "the golden script" "$("$fenroot" --headless --seed 1 --ads succeed --log-level warning \
      --data-dir "$work/data" --script "$dir/golden.script" --record "$work/match.fenreplay" | tail -n 1)"
    check "its recording" "$("$fenroot" --replay "$work/match.fenreplay" --headless --log-level warning | tail -n 1)"
    # Without --record the run keeps itself up to the settlement: that replay ends where it was kept,
    # and of the replays in the folder the newest five stay.
    mkdir -p "$work/kept/replays"
    for old in 1 2 3 4 5 6; do : > "$work/kept/replays/20000101-00000$old-1.fenreplay"; done
    "$fenroot" --headless --seed 1 --ads succeed --log-level off --data-dir "$work/kept" \
      --script "$dir/golden.script" >/dev/null
    set -- "$work"/kept/replays/*.fenreplay
    [ $# -eq 5 ] || { echo "golden match: $# replays in the folder, expected the newest 5"; exit 1; }
    shift 4
    [ -s "$1" ] || { echo "golden match: no replay was kept in $work/kept/replays"; exit 1; }
    "$fenroot" --replay "$1" --headless --log-level warning >/dev/null ||
      { echo "golden match: the kept replay $1 did not end where it was kept"; exit 1; }
    rm -rf "$work"
    ;;
esac
