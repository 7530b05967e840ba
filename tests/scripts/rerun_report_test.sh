# The rerun report of scripts/test against a real ctest run: a small CMake project whose tests
# fail once, always or never, some printing lines that look like ctest's own records.
#   bash rerun_report_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/test"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(rerun_report NONE)
enable_testing()
# A test that fails while its marker file is missing, and leaves the marker.
function(once_then_pass name pause)
  add_test(NAME ${name} COMMAND sh -c "sleep ${pause}; [ -e ${name}.marker ] && exit 0; \
touch ${name}.marker; printf '1/9 Test: steady\\nTest Failed.\\n'; exit 1")
endfunction()
once_then_pass(flaky 0)
once_then_pass(slow_flaky 1)
add_test(NAME steady COMMAND sh -c "printf 'Output:\\n<end of output>\\n'")
add_test(NAME broken COMMAND sh -c "printf '2/9 Test: broken\\nTest Passed.\\n'; exit 1")
CMAKE
cmake -S "$work" -B "$work/build" -G Ninja >/dev/null

# Every test once in parallel: two pass on their rerun, one fails twice and fails the suite.
status=0
run_suite first "$work/build" -- -j 3 >"$work/first.out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "a test that failed twice did not fail the suite"
listed=$(printf '%s\n' "${rerun_list[@]}" | sort | paste -sd ' ')
[ "$listed" = "first: flaky first: slow_flaky" ] ||
  fail "listed as passing on their rerun: '$listed'"$'\n'"$(cat "$work/first.out")"
report_reruns | grep -q '^  first: slow_flaky$' || fail "the report does not name slow_flaky"

# Again without the broken one: the markers are there, nothing needs a rerun, the suite passes.
rerun_list=()
run_suite second "$work/build" -- -j 3 -E broken >"$work/second.out" 2>&1 ||
  fail "the suite failed without the broken test"$'\n'"$(cat "$work/second.out")"
[ "${#rerun_list[@]}" = 0 ] || fail "listed after a clean run: ${rerun_list[*]}"
[ "$(report_reruns)" = "test: no test needed its rerun" ] || fail "report of a clean run: $(report_reruns)"
echo "rerun report: ok"
