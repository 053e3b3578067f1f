# What both package tests begin with, sourced by them: the build folder and version, a scratch
# folder removed on exit, the failure counters, and the packages built by cpack as make package
# builds them, into the scratch folder.
#   . package_checks.sh BUILD_FOLDER VERSION SCRATCH_PREFIX
build=$(cd "$1" && pwd)
version=$2

scratch=$(mktemp -d "/tmp/$3.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# For failures after which nothing else can be checked.
stop()
{
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    stop "cpack failed"
fi
