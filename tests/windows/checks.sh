# Sourced by the Windows check scripts.

# fail MESSAGE: ends the check; a script may define on_failure to tidy up.
fail() {
  echo "FAILED: $*" >&2
  if declare -F on_failure >/dev/null; then
    on_failure
  fi
  exit 1
}

# wait_for SECONDS COMMAND...: until the command succeeds or time is up.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.5
  done
}
