#!/usr/bin/env bash
# Benchmarks that print figures. A report: it exits 0 whatever the figures, and non-zero only when
# it cannot take them.
#   tools/bench.sh [startup] [transfer] [scale]     (all three when none is named)
#
# startup   start-up time and peak memory with 100 and 1,000,000 SAL_MASTER rows; the start-up
#           open reads no rows, so the two should be within 20% of each other.
# transfer  a bill of 2,000 lines to 10 units (20,000 rows written, earlier copies present),
#           through the program's own path against the server doing the same work alone, on the
#           embedded engine and over loopback TCP; medians and their ratio (goals: 1.5x embedded,
#           4x TCP) and peak memory.
# scale     on the embedded engine, 100,000 lines to 3 units and 100 lines to 200 units: time
#           and peak memory, which must follow the lines, not the units.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/profile.sh
source "$source_dir/tools/profile.sh"
build_dir=$source_dir/build-bench
runs=7
sections=("$@")
[[ ${#sections[@]} -gt 0 ]] || sections=(startup transfer scale)
for section in "${sections[@]}"; do
  [[ $section =~ ^(startup|transfer|scale)$ ]] || { echo "usage: bench.sh [startup] [transfer] [scale]" >&2; exit 2; }
done

bash "$source_dir/tools/setup.sh" --build "$build_dir" RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench-XXXXXX")
server_dir=$work_dir/server
cleanup() {
  bash "$source_dir/tools/fbserver.sh" stop "$server_dir" 2>/dev/null || true
  rm -rf "$work_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The embedded engine's default lock directory is not writable for ordinary users; isql-fb and
# the benchmarks must share one to work on the same file.
export FIREBIRD_LOCK=$work_dir/lock
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work_dir/runtime
mkdir -p "$FIREBIRD_LOCK"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# N bills over a handful of customers, salespeople and stores, every column filled.
fill_bills() {
  local rows=$1
  cat <<SQL
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE k INTEGER;
  DECLARE d VARCHAR(10);
  DECLARE amt DOUBLE PRECISION;
BEGIN
  WHILE (i <= $rows) DO
  BEGIN
    k = MOD(i, 5);
    d = REPLACE(CAST(DATEADD(MOD(i, 365) DAY TO DATE '2024-01-01') AS VARCHAR(10)), '-', '/');
    amt = 100 + MOD(i * 37, 9900);
    INSERT INTO SAL_MASTER (MASTERBILLID, BILL_DATE, SALES_ID, SALES_NAME, CUST_ID, CUST_NAME,
      SOURCEID, SOURCE_DATE, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, NOW_REC, TOTAL_DISCOUNT, SURPLUS,
      RECED_AMT, STORE_ID, STOCK_ID, STOCK_NAME, FLAG, TAX_KIND, FR_FLAG, NOTE, PRICE_FLAG,
      REC_MEM, REC_ADD, REC_PHONE, INVOICE_NUM, CHG_DATE, CHG_USER, HOME_BILLID, U_DIS,
      ACC_DATE, INVOICE_CLASS, PROJ_ID)
    VALUES ('B' || LPAD(:i, 9, '0'), :d, 'S0' || :k,
      DECODE(:k, 0, '陳志明', 1, '黃淑芬', 2, '王建國', 3, '李雅婷', '吳俊傑'),
      'C' || LPAD(MOD(:i, 800), 3, '0'),
      DECODE(:k, 0, '台北永豐商行', 1, '新竹大同百貨', 2, '台中福興企業社', 3, '高雄港都量販', '台南府城食品行'),
      'O' || LPAD(:i, 9, '0'), :d, :amt, :amt * 0.05, :amt * 1.05, MOD(:i, 3) * 100, MOD(:i, 4) * 10,
      :amt * 1.05 - MOD(:i, 3) * 100 - MOD(:i, 4) * 10, MOD(:i, 3) * 100,
      'ST0' || :k, 'W0' || :k,
      DECODE(:k, 0, '台北總倉', 1, '新竹分倉', 2, '台中分倉', 3, '高雄分倉', '台南分倉'),
      '銷貨', '1', DECODE(MOD(:i, 2), 0, '自送', '貨運'),
      '第' || :i || '號銷貨單：請於上午送達，收貨後請回傳簽收單，如有短缺請於三日內通知業務人員處理',
      'A', DECODE(:k, 0, '林美惠', 1, '張家豪', 2, '劉志偉', 3, '蔡佩珊', '鄭文雄'),
      DECODE(:k, 0, '台北市中山區南京東路二段', 1, '新竹市東區光復路一段', 2, '台中市西屯區台灣大道三段',
        3, '高雄市前鎮區中山二路', '台南市東區中華東路一段') || (1 + MOD(:i, 300)) || '號',
      '0' || (2 + :k) || '-' || LPAD(MOD(:i * 7919, 100000000), 8, '0'),
      'AB' || LPAD(:i, 8, '0'), :d, 'U0' || :k, 'H' || LPAD(:i, 9, '0'), 100 - MOD(:i, 10),
      SUBSTRING(:d FROM 1 FOR 7), DECODE(MOD(:i, 2), 0, '三聯式', '二聯式'), 'P' || SUBSTRING(:d FROM 1 FOR 4));
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
SQL
}

# Bill BILL of customer CUSTOMER with LINES lines, every column filled, and UNITS delivery units
# of SHARE percent each.
fill_transfer_bill() {
  local bill=$1 customer=$2 lines=$3 units=$4 share=$5
  cat <<SQL
INSERT INTO SAL_MASTER (MASTERBILLID, BILL_DATE, SALES_ID, SALES_NAME, CUST_ID, CUST_NAME,
  SOURCEID, SOURCE_DATE, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, NOW_REC, TOTAL_DISCOUNT, SURPLUS,
  RECED_AMT, STORE_ID, STOCK_ID, STOCK_NAME, FLAG, TAX_KIND, FR_FLAG, NOTE, PRICE_FLAG,
  REC_MEM, REC_ADD, REC_PHONE, INVOICE_NUM, CHG_DATE, CHG_USER, HOME_BILLID, U_DIS,
  ACC_DATE, INVOICE_CLASS, PROJ_ID)
VALUES ('$bill', '2024/03/15', 'S01', '陳志明', '$customer', '台北永豐商行', 'O$bill', '2024/03/12',
  184200, 9210, 193410, 50000, 0, 143410, 50000, 'ST01', 'W01', '台北總倉', '銷貨', '1', '自送',
  '請於上午送達，分批配送', 'A', '林美惠', '台北市中山區南京東路二段100號', '02-2521-3344',
  'AB12345678', '2024/03/15', 'U01', 'H$bill', 100, '2024/03', '三聯式', 'P2024');
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= $lines) DO
  BEGIN
    INSERT INTO SAL_SUB (MASTERBILLID, KEYINTIME, PROD_ID, PROD_NAME, PROD_SCALE, QTY, UNITNAME,
      U_PRICE, AMT, BILL_DATE, STORE_ID, STOCK_ID, PROD_BARCODE, SOURCEID, TEMPPRODID, V_QTY, V_UNIT,
      V_PRICE, PACK1_QTY, PACK1_NAME, PACK2_QTY, PACK2_NAME, STOCK_QTY, PD_ITEMID, ORDER_QTY,
      ORDER_UNIT, DISCOUNT, REMARK, SALE_PRICE, CUST_ID, FLAG, CHG_DATE, CHG_USER, PACK_QTY, AVG_COST,
      STD_COST, B_PRICE, U_DIS, MS, ACC_DATE, GIVE_QTY, V_GIVE_QTY, ITEM_NO)
    VALUES ('$bill', '2024/03/15 10:' || LPAD(MOD(:i, 60), 2, '0'), 'P' || LPAD(:i, 7, '0'),
      DECODE(MOD(:i, 4), 0, '烏龍茶', 1, '綠茶', 2, '麥茶', '紅茶'), '600ml', 1 + MOD(:i, 24), '瓶',
      20 + MOD(:i, 7), (1 + MOD(:i, 24)) * (20 + MOD(:i, 7)), '2024/03/15', 'ST01', 'W01',
      '4710' || LPAD(:i, 9, '0'), 'O$bill', 'T' || :i, 1 + MOD(:i, 2), '箱', 480, 24, '盒', 1, '箱',
      'Y', 'D1', 1 + MOD(:i, 24), '瓶', '15%', '易碎，請輕放', 25, '$customer', '銷貨',
      '2024/03/15', 'U01', 24, 16.5, 17, 25, 95, 'M', '2024/03', MOD(:i, 3), 0, :i);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $units) DO
  BEGIN
    INSERT INTO CUST_ADMINISTER (CUST_ID, REC_MEM, REC_ADD, SHARE_PERCENT)
    VALUES ('$customer', '收貨' || LPAD(:i, 3, '0'), '台北市信義區松仁路' || :i || '號', '$share');
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
SQL
}

fill_transfer_bills() {
  fill_transfer_bill T2000 CT10 2000 10 10
  fill_transfer_bill T100K CT3 100000 3 33.3
  fill_transfer_bill T0100 CT200 100 200 0.5
}

# Creates LOCATION (a file, or host/port:file) with the schema and what the fill function gives.
create_database() {
  local location=$1 fill=$2 script
  script=$(mktemp "$work_dir/create-XXXXXX.sql")
  {
    echo "SET BAIL ON;"
    echo "CREATE DATABASE $(sql_literal "$location") USER 'SYSDBA'${password:+ PASSWORD $(sql_literal "$password")} DEFAULT CHARACTER SET NONE;"
    cat "$source_dir/db/schema.sql"
    $fill
  } >"$script"
  # From a file, not stdin: isql-fb's line editor can alter bytes it reads from a pipe. It has
  # ended before a benchmark starts, as the embedded engine opens the file for one process only.
  isql-fb -q -ch UTF8 -i "$script" </dev/null >/dev/null || { echo "bench.sh: could not create $location" >&2; exit 1; }
  rm -f "$script"
}

# The connections and drivers files for LOCATION in DIR, and the per-user settings file naming them.
write_profile() {
  local location=$1 dir=$2
  mkdir -p "$dir/config/dbx"
  (umask 077 && tanvor_profile "$location" | sed "s/^Password=\$/Password=${password:-}/" >"$dir/dbxconnections.ini")
  cat >"$dir/dbxdrivers.ini" <<INI
[Interbase]
LibraryName=$build_dir/bin/libdbxfb.so
GetDriverFunc=getSQLDriverINTERBASE
VendorLib=libfbclient.so.2
INI
  cat >"$dir/config/dbx/settings.ini" <<INI
[Registry]
Connection Registry File=$dir/dbxconnections.ini
Driver Registry File=$dir/dbxdrivers.ini
INI
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
# Runs a benchmark program with the profile in DIR, appending its line to LOG and printing it.
measure() {
  local dir=$1 log=$2
  shift 2
  XDG_CONFIG_HOME=$dir/config "$@" 2>"$work_dir/stderr.txt" | tee -a "$log" ||
    { cat "$work_dir/stderr.txt" >&2; echo "bench.sh: $* failed" >&2; exit 1; }
}

password=
bench_startup() {
  local row_counts=(100 1000000) rows dir run
  for rows in "${row_counts[@]}"; do
    dir=$work_dir/startup-$rows
    mkdir -p "$dir"
    echo "startup: filling $rows bills"
    create_database "$dir/sales.fdb" "fill_bills $rows"
    write_profile "$dir/sales.fdb" "$dir"
  done
  # One discarded start per size warms the caches; then the sizes take turns, so a drift of the
  # machine's speed during the run falls on both alike.
  for rows in "${row_counts[@]}"; do measure "$work_dir/startup-$rows" /dev/null "$build_dir/bin/startup_bench" "$rows" >/dev/null; done
  for ((run = 1; run <= runs; run++)); do
    for rows in "${row_counts[@]}"; do
      measure "$work_dir/startup-$rows" "$work_dir/startup-$rows/runs.txt" "$build_dir/bin/startup_bench" "$rows"
    done
  done
  local small=${row_counts[0]} large=${row_counts[1]} ts tl ms ml
  ts=$(field startup_ms <"$work_dir/startup-$small/runs.txt" | median)
  tl=$(field startup_ms <"$work_dir/startup-$large/runs.txt" | median)
  ms=$(field peak_rss_kib <"$work_dir/startup-$small/runs.txt" | median)
  ml=$(field peak_rss_kib <"$work_dir/startup-$large/runs.txt" | median)
  echo
  echo "startup, median of $runs: rows=$small startup_ms=$ts peak_rss_kib=$ms"
  echo "startup, median of $runs: rows=$large startup_ms=$tl peak_rss_kib=$ml"
  awk -v ts="$ts" -v tl="$tl" -v ms="$ms" -v ml="$ml" -v small="$small" -v large="$large" 'BEGIN {
    time = tl / ts; memory = ml / ms
    printf "startup ratio rows=%s / rows=%s: startup_ms %.2f, peak_rss_kib %.2f\n", large, small, time, memory
    print (time <= 1.2 && memory <= 1.2) ? "startup within 20%: yes" : "startup within 20%: NO"
  }'
  echo
}

# The transfer databases: one on the embedded engine, one on a private server over loopback TCP.
transfer_databases_made=
make_transfer_databases() {
  [[ -n $transfer_databases_made ]] && return
  transfer_databases_made=1
  mkdir -p "$work_dir/embedded" "$work_dir/tcp"
  echo "transfer: filling the embedded database"
  create_database "$work_dir/embedded/sales.fdb" fill_transfer_bills
  write_profile "$work_dir/embedded/sales.fdb" "$work_dir/embedded"

  password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  local port started=
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    if OSTREL_FB_PASSWORD=$password bash "$source_dir/tools/fbserver.sh" start "$server_dir" "$port" 2>/dev/null; then
      started=1
      break
    fi
  done
  [[ -n $started ]] || { echo "bench.sh: could not start a private Firebird server" >&2; exit 1; }
  echo "transfer: filling the database of the server on 127.0.0.1/$port"
  create_database "127.0.0.1/$port:$work_dir/tcp/sales.fdb" fill_transfer_bills
  write_profile "127.0.0.1/$port:$work_dir/tcp/sales.fdb" "$work_dir/tcp"
  password=
}

bench_transfer() {
  make_transfer_databases
  local engines=(embedded tcp) modes=(program server) engine mode run
  # A first transfer each way leaves the earlier copies that every measured one replaces.
  for engine in "${engines[@]}"; do
    for mode in "${modes[@]}"; do measure "$work_dir/$engine" /dev/null "$build_dir/bin/transfer_bench" "$mode" T2000 >/dev/null; done
  done
  for ((run = 1; run <= runs; run++)); do
    for engine in "${engines[@]}"; do
      for mode in "${modes[@]}"; do
        printf 'engine=%s ' "$engine"
        measure "$work_dir/$engine" "$work_dir/$engine/$mode.txt" "$build_dir/bin/transfer_bench" "$mode" T2000
      done
    done
  done
  echo
  for engine in "${engines[@]}"; do
    local program server rss goal
    program=$(field ms <"$work_dir/$engine/program.txt" | median)
    server=$(field ms <"$work_dir/$engine/server.txt" | median)
    rss=$(field peak_rss_kib <"$work_dir/$engine/program.txt" | median)
    goal=$([[ $engine == embedded ]] && echo 1.5 || echo 4)
    awk -v e="$engine" -v p="$program" -v s="$server" -v r="$rss" -v g="$goal" -v n="$runs" 'BEGIN {
      printf "transfer %s, median of %d, 2000 lines x 10 units: program_ms=%s server_alone_ms=%s ratio=%.2f (goal %sx: %s) program_peak_rss_kib=%s\n",
        e, n, p, s, p / s, g, (p / s <= g) ? "met" : "NOT met", r
    }'
  done
  echo
}

bench_scale() {
  make_transfer_databases
  local bill run scale_runs=3
  for ((run = 1; run <= scale_runs; run++)); do
    for bill in T100K T0100; do
      measure "$work_dir/embedded" "$work_dir/embedded/scale-$bill.txt" "$build_dir/bin/transfer_bench" program "$bill"
    done
  done
  echo
  for bill in T100K T0100; do
    echo "scale, embedded, median of $scale_runs: $(head -1 "$work_dir/embedded/scale-$bill.txt" | sed 's/ ms=.*//')" \
      "ms=$(field ms <"$work_dir/embedded/scale-$bill.txt" | median)" \
      "peak_rss_kib=$(field peak_rss_kib <"$work_dir/embedded/scale-$bill.txt" | median)"
  done
  echo
}

for section in "${sections[@]}"; do "bench_$section"; done
