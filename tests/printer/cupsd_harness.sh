#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A private CUPS scheduler for the printing tests, confined to one directory.
#   cupsd_harness.sh start DIR [OWNER]
#                                 write the configuration, start cupsd, wait until it
#                                 runs, add the queue "quantora" and make it the default;
#                                 when the process OWNER ends first, the scheduler is
#                                 stopped with it
#   cupsd_harness.sh stop DIR     stop the scheduler started in DIR and wait for its end
#   cupsd_harness.sh queue DIR    (re)create the queue and make it the default
#   cupsd_harness.sh remove DIR   delete the queue, leaving the server without a default
#   cupsd_harness.sh reject DIR   make the queue reject jobs
#   cupsd_harness.sh accept DIR   make the queue accept jobs again
# DIR must exist and be traversable by others: filters run as an unprivileged user.
# The queue's device is file:DIR/out.txt; its PPD passes text/plain through unchanged,
# so out.txt holds exactly the bytes of the last completed job.
# Clients reach the scheduler with CUPS_SERVER=DIR/cups.sock.
set -euo pipefail
export PATH="$PATH:/usr/sbin:/sbin"

readonly QUEUE=quantora
readonly READY_TRIES=250 # polls of 20 ms each

usage() {
  echo "usage: $0 start DIR [OWNER] | stop|queue|remove|reject|accept DIR" >&2
  exit 2
}

write_config() {
  local dir=$1
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
  chmod 755 "$dir" "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state"
  chmod 1777 "$dir/spool/tmp"
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice Yes
SystemGroup root
EOF
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$dir/passthrough.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through text"
*ShortNickName: "Pass-through text"
*NickName: "Pass-through text"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
EOF
}

wait_running() {
  local dir=$1 pid=$2
  for ((i = 0; i < READY_TRIES; i++)); do
    if CUPS_SERVER="$dir/cups.sock" lpstat -r 2>/dev/null | grep -q "is running"; then
      return 0
    fi
    alive "$pid" || break
    sleep 0.02
  done
  echo "cupsd did not start; see $dir/log/error_log" >&2
  return 1
}

make_queue() {
  local dir=$1
  export CUPS_SERVER="$dir/cups.sock"
  lpadmin -p "$QUEUE" -E -v "file:$dir/out.txt" -P "$dir/passthrough.ppd" 2>/dev/null
  lpadmin -d "$QUEUE"
}

# A stopped scheduler may linger as a zombie until its new parent reaps it.
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) } # the fields after "(command)", the state first
  [[ $stat != Z* ]]
}

# Stops the scheduler `pid` when the process `owner` ends while it still runs.
watch_owner() {
  local dir=$1 pid=$2 owner=$3
  while alive "$owner" && alive "$pid"; do
    sleep 1
  done
  if alive "$pid"; then
    stop "$dir"
  fi
}

start() {
  local dir=$1 owner=${2:-}
  write_config "$dir"
  # setsid: the scheduler must not share the test's process group or terminal signals.
  setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" \
    </dev/null >>"$dir/log/stdout" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  if [ -n "$owner" ]; then
    watch_owner "$dir" "$pid" "$owner" </dev/null >/dev/null 2>&1 &
  fi
  wait_running "$dir" "$pid"
  make_queue "$dir"
}

stop() {
  local dir=$1 pid
  [ -f "$dir/cupsd.pid" ] || return 0
  pid=$(cat "$dir/cupsd.pid")
  rm -f "$dir/cupsd.pid"
  kill -CONT "$pid" 2>/dev/null || true
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < READY_TRIES; i++)); do
    alive "$pid" || return 0
    sleep 0.02
  done
  kill -KILL "$pid" 2>/dev/null || true
}

[ $# -ge 2 ] || usage
[ -d "$2" ] || {
  echo "$0: no such directory: $2" >&2
  exit 2
}
dir=$(cd "$2" && pwd)
case "$1" in
  start) start "$dir" "${3:-}" ;;
  stop) stop "$dir" ;;
  queue) make_queue "$dir" ;;
  remove) CUPS_SERVER="$dir/cups.sock" lpadmin -x "$QUEUE" ;;
  reject) CUPS_SERVER="$dir/cups.sock" cupsreject "$QUEUE" ;;
  accept) CUPS_SERVER="$dir/cups.sock" cupsaccept "$QUEUE" ;;
  *) usage ;;
esac
