# Shared by the shell-script tests, sourced: each failed check is said and counted, and the test
# goes on to its end, where it exits with "$failed".
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# A Linux path as Wine's drive Z: names it, for the tests under Wine.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
