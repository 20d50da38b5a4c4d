# Sourced by the bench scripts: StartImposer <binary> <stderr file> [flags...]
# starts the service with the flags on a free loopback port (-port 0) and sets
# `server` (its pid) and `port` from the line it logs when listening; it exits
# with the log when the service ends first or does not listen within a minute.
StartImposer() {
  "$1" -port 0 "${@:3}" 2>"$2" &
  server=$!
  port=""
  for _ in $(seq 600); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$2")
    [[ -n "$port" ]] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  cat "$2" >&2
  exit 1
}
