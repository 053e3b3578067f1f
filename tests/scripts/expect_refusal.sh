#!/usr/bin/env bash
# Runs a check that is meant to refuse its input and passes only when it does: a status other
# than 0 and the expected line in its output. A check that printed the line but let the input
# through (status 0) fails here.
# Usage: expect_refusal.sh "expected line" command [argument]...
set -uo pipefail
expected=$1
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ]; then
    echo "expect_refusal: '$*' exited 0; it should have refused" >&2
    exit 1
fi
if ! grep -qF -- "$expected" <<<"$output"; then
    echo "expect_refusal: '$*' exited $status without saying: $expected" >&2
    exit 1
fi
echo "expect_refusal: refused with status $status, as it should"
