#!/usr/bin/env bash
# The files compiled for AVX2 and AVX-512, built for Windows, move no 256- or 512-bit register to
# or from the stack with an aligned move: 64-bit Windows keeps the stack aligned to 16 bytes only,
# and GCC does not align it further for a spilled vector (GCC bug 54412), so such a move would
# fault on every other call.
#   vector_stack_test.sh OBJDUMP OBJECT...
set -uo pipefail
objdump=$1
shift
checked=0
for object in "$@"; do
    case $object in *_avx2*|*_avx512*) ;; *) continue ;; esac
    checked=$((checked + 1))
    listing=$("$objdump" -d --no-show-raw-insn "$object") || { echo "FAIL: $objdump cannot read $object"; exit 1; }
    # Read at all: the file's code uses wide registers (a proof may hold everything in them, with no move).
    moves=$(grep -cE '%[xyz]mm' <<<"$listing")
    bad=$(grep -E '\svmov(dqa(32|64)?|ap[sd])\s' <<<"$listing" | grep -E '%[yz]mm' | grep -E '\(%r[sb]p')
    if [ -n "$bad" ]; then
        echo "FAIL: $(basename "$object") moves a wide register aligned on the stack:"
        head -5 <<<"$bad"
        exit 1
    fi
    [ "$moves" -gt 0 ] || { echo "FAIL: no vector instructions read from $(basename "$object")"; exit 1; }
done
[ "$checked" -eq 8 ] || { echo "FAIL: expected 8 vector objects, found $checked"; exit 1; }
echo "vector stack moves: 1 passed, 0 failed"
