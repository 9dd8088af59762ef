#!/bin/sh
# Compares Tolvex's parse + pagination with afterwriting's (an open-source Fountain tool for
# Node) on the same scripts. A development aid: afterwriting is installed outside the source tree
# (AW_DIR, by default ~/.cache/tolvex-afterwriting) and is no dependency of the build.
#
#   bench/afterwriting/compare.sh build/bench/tolvex-bench ../shared/corpus/long-120.fountain ../shared/corpus/long-300.fountain
#
# A machine's speed drifts from minute to minute, so the two are timed by turns, ROUNDS times
# (5 unless set), and the ratio printed is the median of the rounds' ratios: like for like, with
# neither side's results freed on the clock, and in brackets with Tolvex freeing its results.
set -eu
bench=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
aw_dir=${AW_DIR:-$HOME/.cache/tolvex-afterwriting}
rounds=${ROUNDS:-5}
if [ ! -d "$aw_dir/node_modules/afterwriting" ]; then
    mkdir -p "$aw_dir"
    (cd "$aw_dir" && npm install --no-save --ignore-scripts afterwriting@1.17.3 >/dev/null)
fi
for script in "$@"; do
    ratios=""
    freeing=""
    round=0
    while [ "$round" -lt "$rounds" ]; do
        # parse-whole + paginate is what afterwriting's parse + liner does; the other stages
        # would only make the run take many minutes. afterwriting collects the garbage of the run
        # before outside its clock, so the like-for-like figure is that of the -kept stages,
        # which free their results outside the clock too; the figure with the freeing timed, as
        # an edit pays it, is printed beside it.
        figures=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --runs 301 --stage parse-whole-kept \
                  --stage paginate-kept --stage parse-whole --stage paginate "$script" 2>/dev/null)
        ours=$(echo "$figures" | awk '$1 == "parse-whole-kept" || $1 == "paginate-kept" { sum += $2 } END { printf "%.3f", sum }')
        freed=$(echo "$figures" | awk '$1 == "parse-whole" || $1 == "paginate" { sum += $2 } END { printf "%.3f", sum }')
        theirs=$(AW_DIR="$aw_dir" node --expose-gc "$here/aw_time.js" --runs 51 "$script" \
                 | sed -n 's/.*parse+paginate \([0-9.]*\) ms.*/\1/p')
        ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1f", a / b }')
        withFreeing=$(awk -v a="$theirs" -v b="$freed" 'BEGIN { printf "%.1f", a / b }')
        echo "$(basename "$script"): Tolvex parse-whole + paginate $ours ms ($freed ms freeing the results), afterwriting parse + pagination $theirs ms, ${ratio}x (${withFreeing}x)"
        ratios="$ratios $ratio"
        freeing="$freeing $withFreeing"
        round=$((round + 1))
    done
    median() { printf '%s\n' "$@" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'; }
    echo "$(basename "$script"): median of $rounds rounds $(median $ratios)x ($(median $freeing)x freeing the results)"
done
