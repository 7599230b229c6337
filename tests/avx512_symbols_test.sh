#!/usr/bin/env bash
# The files compiled for AVX-512 and for AVX2 hand the rest of the program nothing but their entry
# points: a weak symbol there (an inline function or a template instance) could become the
# program's one copy of it and run on a processor without those instructions.
#   avx512_symbols_test.sh OBJECT...
set -uo pipefail
# Every kernel is a function of its path's namespace (analysis/kernels.h).
allowed='^keno::(avx2|avx512)::(overviewRange(8|9|10)|overviewNoThree(8|9|10)|overviewShared(8|9|10)|overviewMasks(8|9|10)|drawCountsAdd|countBoth|fieldsTwentyDifferent|usualRecords|payoutStep(8|9|10)|kulcsFirstUncovered)\('
checked=0
for object in "$@"; do
    case $object in *_avx512*|*_avx2*) ;; *) continue ;; esac
    checked=$((checked + 1))
    while read -r _ kind name; do
        # The pointer to C++'s unwinding routine that a file with a landing pad refers to (the
        # sanitizers' builds add some) is data, the same in every object, and holds no code.
        [ "$kind" = V ] && [ "$name" = DW.ref.__gxx_personality_v0 ] && continue
        if [ "$kind" != T ] || ! grep -qE "$allowed" <<<"$name"; then
            echo "FAIL: $(basename "$object") exports $kind $name"
            exit 1
        fi
    done < <(nm -C --defined-only --extern-only "$object")
done
[ "$checked" -eq 8 ] || { echo "FAIL: expected 8 AVX-512 and AVX2 objects, found $checked"; exit 1; }
echo "avx512 symbols: 1 passed, 0 failed"
