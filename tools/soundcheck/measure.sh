# measure.sh -- sourced by the listening scripts: the levels of a recorded WAV file.
# Owns nothing; defines measure() and needs sox.
# shellcheck shell=sh
#
# measure FILE: "SECONDS PEAK RMS WINDOW" in dB of full scale, and "clipped" if a sample
# reaches full scale (16-bit: 32767 of 32768, where the mixer clamps), else "ok".
measure() {
  rate=$(sox --i -r "$1") || return 1
  sox "$1" -t dat - | awk -v rate="$rate" '
    function db(v) { return v > 0 ? 20 * log(v) / log(10) : -200 }
    /^;/ { next }
    {
      v = $2; sum += v * v; all += v * v
      if (n >= w) sum -= old[n % w]
      old[n % w] = v * v
      if (sum > best) best = sum
      a = v < 0 ? -v : v
      if (a > peak) peak = a
      n++
    }
    BEGIN { w = int(rate * 0.05 + 0.5) }
    END {
      width = n < w ? n : w
      if (n == 0) { print "0 -200 -200 -200 silent"; exit }
      printf "%.3f %.2f %.2f %.2f %s\n", n / rate, db(peak), db(sqrt(all / n)),
             db(sqrt(best / width)), peak == 0 ? "silent" : (peak >= 32766.5 / 32768 ? "clipped" : "ok")
    }'
}


# report FILE LABEL: one table row for a rendered file (missing, or its length, peak, RMS and
# loudest 50 ms window); a missing, silent or clipped one is added to $failed. Leaves measure's
# five fields in REPORTED (empty for a missing file).
report() {
  REPORTED=""
  if [ ! -s "$1" ]; then
    printf '%-24s %9s\n' "$2" missing
    failed="$failed $2(missing)"
    return
  fi
  REPORTED=$(measure "$1")
  # shellcheck disable=SC2086 # the five fields, split on purpose
  set -- "$1" "$2" $REPORTED
  printf '%-24s %9s %9s %9s %9s\n' "$2" "$3" "$4" "$5" "$6"
  [ "$7" = ok ] || failed="$failed $2($7)"
}
