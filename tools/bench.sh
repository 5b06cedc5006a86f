#!/usr/bin/env bash
# Start-up time and peak memory of the program with a small and a large SAL_MASTER; the start-up
# open reads no rows, so the two should be within 20% of each other. A report: it exits 0 whatever
# the figures, and non-zero only when it cannot take them.
#   tools/bench.sh
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/profile.sh
source "$source_dir/tools/profile.sh"
build_dir=$source_dir/build-bench
bench=$build_dir/bin/startup_bench
row_counts=(100 200000)
runs=9

bash "$source_dir/tools/setup.sh" --build "$build_dir" RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench-XXXXXX")
trap 'rm -rf "$work_dir"' EXIT
# The embedded engine's default lock directory is not writable for ordinary users; isql-fb and
# the bench must share one to work on the same file.
export FIREBIRD_LOCK=$work_dir/lock
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work_dir/runtime
mkdir -p "$FIREBIRD_LOCK"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# N bills over a handful of customers, salespeople and stores, every column filled.
fill_script() {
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

create_database() {
  local rows=$1 database=$2 script=$work_dir/create-$1.sql
  {
    echo "SET BAIL ON;"
    echo "CREATE DATABASE $(sql_literal "$database") USER 'SYSDBA' DEFAULT CHARACTER SET NONE;"
    cat "$source_dir/db/schema.sql"
    fill_script "$rows"
  } >"$script"
  # From a file, not stdin: isql-fb's line editor can alter bytes it reads from a pipe. It has
  # ended before the bench starts, as the embedded engine opens the file for one process only.
  isql-fb -q -ch UTF8 -i "$script" </dev/null || { echo "bench.sh: could not create $database" >&2; exit 1; }
}

# The connections and drivers files, and the per-user settings file naming both.
write_profile() {
  local database=$1 dir=$2
  mkdir -p "$dir/config/dbx"
  tanvor_profile "$database" >"$dir/dbxconnections.ini"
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

for rows in "${row_counts[@]}"; do
  dir=$work_dir/rows-$rows
  mkdir -p "$dir"
  create_database "$rows" "$dir/sales.fdb"
  write_profile "$dir/sales.fdb" "$dir"
done

start_once() {
  local rows=$1 dir=$work_dir/rows-$1
  XDG_CONFIG_HOME=$dir/config "$bench" "$rows" ||
    { echo "bench.sh: startup_bench failed with $rows rows" >&2; exit 1; }
}

# One discarded start per size warms the caches; then the sizes take turns, so a drift of the
# machine's speed during the run falls on both alike.
for rows in "${row_counts[@]}"; do start_once "$rows" >/dev/null; done
for ((run = 1; run <= runs; run++)); do
  for rows in "${row_counts[@]}"; do
    start_once "$rows" | tee -a "$work_dir/rows-$rows/runs.txt"
  done
done

declare -A median_ms median_kib
for rows in "${row_counts[@]}"; do
  median_ms[$rows]=$(field startup_ms <"$work_dir/rows-$rows/runs.txt" | median)
  median_kib[$rows]=$(field peak_rss_kib <"$work_dir/rows-$rows/runs.txt" | median)
done

echo
for rows in "${row_counts[@]}"; do
  echo "median of $runs: rows=$rows startup_ms=${median_ms[$rows]} peak_rss_kib=${median_kib[$rows]}"
done
small=${row_counts[0]} large=${row_counts[1]}
awk -v ts="${median_ms[$small]}" -v tl="${median_ms[$large]}" -v ms="${median_kib[$small]}" \
  -v ml="${median_kib[$large]}" -v small="$small" -v large="$large" 'BEGIN {
  time = tl / ts; memory = ml / ms
  printf "ratio rows=%s / rows=%s: startup_ms %.2f, peak_rss_kib %.2f\n", large, small, time, memory
  within = time <= 1.2 && time >= 1 / 1.2 && memory <= 1.2 && memory >= 1 / 1.2
  print within ? "within 20%: yes" : "within 20%: NO"
}'
