# The shell tests' one way of waiting: source it from a harness
# (app/harness.sh, desktop/real/session.sh).

# retry_until TIMEOUT_S FAIL WHAT COMMAND...: runs COMMAND (its output
# dropped) every 0.25 s until it succeeds; after TIMEOUT_S calls the function
# FAIL with "WHAT: not within TIMEOUT_Ss".
retry_until() {
  local timeout=$1 fail=$2 what=$3
  shift 3
  local deadline=$((SECONDS + timeout))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || "$fail" "$what: not within ${timeout}s"
    sleep 0.25
  done
}
