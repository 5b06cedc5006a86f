// The header of a delivery unit's copy, read back from ADMINISTER_MASTER column by column.
#include "CopyFixture.h"

#include <array>
#include <optional>

#include "runtime/NumberText.h"

namespace {

using namespace copytest;

// Copies a bill's header for one delivery unit and checks the stored row against the bill's
// columns, the unit's receiver and address, and its percentage. Each copying test stores the bill,
// opens it with selectBill, sets the unit with setUnit, runs copyUnit and reads the row back under
// bill number, hyphen, receiver. The order matters, because setUnit builds that key from the box
// selectBill fills. Looping tests replace the header row and take a new receiver per case, since
// committed copies stay in the test's database.
const char* const kTotals[] = {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "NOW_REC", "TOTAL_DISCOUNT", "SURPLUS", "RECED_AMT"};

class HeaderCopy : public CopyTest {
protected:
    // The header and one line, so that the unit gets past the copy's guard.
    void bill(const Literals& header) {
        // Both rows must be stored before selectBill opens the two data sets, and the header
        // passed in must keep the number B1 to be found.
        insert("SAL_MASTER", header);
        insert("SAL_SUB", fullLine(1));
        selectBill("B1");
    }
    Row copied(const std::string& receiver = "王小明") {
        auto rows = read("ADMINISTER_MASTER", "B1-" + rtl::big5FromUtf8(receiver));
        // An ASSERT cannot be used in a function that returns a value, so a missing row is
        // recorded here and an empty Row returned instead of indexing an empty vector.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? Row{} : rows[0];
    }
};

TEST_F(HeaderCopy, TheStatementIsTheTenLinesEachEndedByCrLf) {
    bill(fullHeader());
    setUnit(rtl::big5FromUtf8("王小明"), "", 50);
    ASSERT_EQ(copyUnit(), "");
    const std::string& text = form_->SQL_Master->StatementText();
    EXPECT_EQ(text.size(), 763u);
    EXPECT_EQ(text,
              "INSERT INTO ADMINISTER_MASTER(MASTERBILLID,BILL_DATE,SALES_ID,SALES_NAME,\r\n"
              "  CUST_ID,CUST_NAME,SOURCEID,SOURCE_DATE,TOTAL_AMT,TOTAL_TAX,TOTAL_MONEY,\r\n"
              "  NOW_REC,TOTAL_DISCOUNT,SURPLUS,RECED_AMT,STORE_ID,STOCK_ID,STOCK_NAME,\r\n"
              "  FLAG,TAX_KIND,FR_FLAG,NOTE,PRICE_FLAG,REC_MEM,REC_ADD,REC_PHONE,\r\n"
              "  INVOICE_NUM,CHG_DATE,CHG_USER,HOME_BILLID,U_DIS,ACC_DATE,INVOICE_CLASS,PROJ_ID) VALUES \r\n"
              "(:MASTERBILLID,:BILL_DATE,:SALES_ID,:SALES_NAME,\r\n"
              "  :CUST_ID,:CUST_NAME,:SOURCEID,:SOURCE_DATE,:TOTAL_AMT,:TOTAL_TAX,:TOTAL_MONEY,\r\n"
              "  :NOW_REC,:TOTAL_DISCOUNT,:SURPLUS,:RECED_AMT,:STORE_ID,:STOCK_ID,:STOCK_NAME,\r\n"
              "  :FLAG,:TAX_KIND,:FR_FLAG,:NOTE,:PRICE_FLAG,:REC_MEM,:REC_ADD,:REC_PHONE,\r\n"
              "  :INVOICE_NUM,:CHG_DATE,:CHG_USER,:HOME_BILLID,:U_DIS,:ACC_DATE,:INVOICE_CLASS,:PROJ_ID)\r\n");
    // One parameter for each of the 34 columns.
    EXPECT_EQ(form_->SQL_Master->Params().Count(), 34);
}

TEST_F(HeaderCopy, TotalsAreScaledAndRoundedHalfToEvenAndNothingElseIs) {
    struct Case {
        double percent;
        // Both arrays follow the order of kTotals, index by index.
        std::array<double, 7> source, expected;
    };
    // At 50 percent, 5 gives 2.5 and becomes 2, 7 gives 3.5 and becomes 4, and 1 gives 0.5 and
    // becomes 0: ties go to the even neighbour, not upwards. Negative ties do the same, so 7 at
    // -50 gives -3.5 and becomes -4. At 33.333, 300 gives 99.999, which rounds to 100.
    const Case cases[] = {
        {50, {5, 7, 1, 101, 103, 0, 12}, {2, 4, 0, 50, 52, 0, 6}},
        {100, {234.56, 99.5, 98.5, 12.5, 13.5, 12.34, -0.5}, {235, 100, 98, 12, 14, 12, 0}},
        {0, {5, 7, 1, 101, 103, 99, 12}, {0, 0, 0, 0, 0, 0, 0}},
        {33.333, {300, 3, 1, 0, 0, 0, 0}, {100, 1, 0, 0, 0, 0, 0}},
        {-50, {5, 7, 4, 1, 0, 0, 0}, {-2, -4, -2, 0, 0, 0, 0}},
    };
    Literals header = fullHeader();
    insert("SAL_SUB", fullLine(1));
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // Only the header is replaced. The line stored before the loop carries the same
        // MASTERBILLID and serves every case.
        db_->run("delete from SAL_MASTER;");
        for (int i = 0; i < 7; ++i) header[kTotals[i]] = rtl::floatToText(c.source[i]);
        insert("SAL_MASTER", header);
        selectBill("B1");
        std::string receiver = "R" + std::to_string(++unit);
        // Moves each case to its own key, B1-R1, B1-R2 and so on, next to the copies already
        // committed.
        setUnit(receiver, "addr", c.percent);
        ASSERT_EQ(copyUnit(), "");
        auto rows = read("ADMINISTER_MASTER", "B1-" + receiver);
        ASSERT_EQ(rows.size(), 1u);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[0][kTotals[i]], rtl::Variant(c.expected[i])) << kTotals[i];
        EXPECT_EQ(rows[0]["U_DIS"], rtl::Variant(90.0));  // never scaled
    }
}

TEST_F(HeaderCopy, EveryOtherColumnComesFromTheBillOrTheUnit) {
    bill(fullHeader());
    setUnit(rtl::big5FromUtf8("王小明"), rtl::big5FromUtf8("台北市信義路"), 50);
    ASSERT_EQ(copyUnit(), "");
    Row row = copied();
    // Holds the 27 columns that are not totals. Four differ from the bill on purpose: SOURCEID is
    // the bill number instead of SRC9, FLAG gains two characters, and REC_MEM and REC_ADD come
    // from the unit. The rest carry over unchanged.
    const Row expected = {
        {"MASTERBILLID", text("B1-王小明")}, {"BILL_DATE", text("2026/12/01")}, {"SALES_ID", text("S01")},
        {"SALES_NAME", text("陳業務")},      {"CUST_ID", text("C001")},         {"CUST_NAME", text("台北永豐商行")},
        {"SOURCEID", text("B1")},            {"SOURCE_DATE", text("2026/11/30")}, {"STORE_ID", text("ST1")},
        {"STOCK_ID", text("W1")},            {"STOCK_NAME", text("總倉")},       {"FLAG", text("銷貨配送")},
        {"TAX_KIND", text("1")},             {"FR_FLAG", text("宅配")},          {"NOTE", text("請先來電")},
        {"PRICE_FLAG", text("A")},           {"REC_MEM", text("王小明")},        {"REC_ADD", text("台北市信義路")},
        {"REC_PHONE", text("02-2345-6789")}, {"INVOICE_NUM", text("AB12345678")}, {"CHG_DATE", text("2026/12/02")},
        {"CHG_USER", text("U7")},            {"HOME_BILLID", text("H-1")},       {"U_DIS", 90.0},
        {"ACC_DATE", text("2026/12/31")},    {"INVOICE_CLASS", text("三聯")},    {"PROJ_ID", text("P-9")},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(row[column], value) << column;
    // Spelled out as Big5 bytes, so this check does not rest on big5FromUtf8, which builds the
    // expected values above.
    EXPECT_EQ(std::get<std::string>(row["FLAG"]), "\xBE\x50\xB3\x66\xB0\x74\xB0\x65");
}

TEST_F(HeaderCopy, NullsGiveDefaultsOrStopTheCopyInStatementOrder) {
    struct Case {
        const char* what;
        // Laid over fullHeader; the last case uses it to set a 0 instead of a NULL.
        Literals nulls;
        std::string failure;  // empty: the row is inserted
        const char* column;   // checked when inserted
        rtl::Variant value;
    };
    const std::string conversion = "Could not convert variant of type (Null) into type (Double)";
    // Among value columns left without a value, the first in the statement is named, so BILL_DATE
    // is reported before CHG_USER. A NULL total stops the copy earlier still, and its conversion
    // message wins even over a NULL BILL_DATE. For U_DIS only NULL turns into 100; a stored 0
    // stays 0.
    const Case cases[] = {
        {"value column", {{"SALES_NAME", "NULL"}}, "No value for parameter 'SALES_NAME'", "", {}},
        {"first of two value columns", {{"CHG_USER", "NULL"}, {"BILL_DATE", "NULL"}},
         "No value for parameter 'BILL_DATE'", "", {}},
        {"a total", {{"TOTAL_TAX", "NULL"}}, conversion, "", {}},
        {"a total and an earlier value column", {{"BILL_DATE", "NULL"}, {"TOTAL_TAX", "NULL"}}, conversion, "", {}},
        {"text column", {{"NOTE", "NULL"}}, "", "NOTE", std::string()},
        {"discount", {{"U_DIS", "NULL"}}, "", "U_DIS", 100.0},
        {"zero discount", {{"U_DIS", "0"}}, "", "U_DIS", 0.0},
    };
    insert("SAL_SUB", fullLine(1));
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db_->run("delete from SAL_MASTER;");
        insert("SAL_MASTER", with(fullHeader(), c.nulls));
        selectBill("B1");
        std::string receiver = "N" + std::to_string(++unit);
        setUnit(receiver, "", 50);
        EXPECT_EQ(copyUnit(), c.failure);
        // Reads through SQLConnection1 while the copy ran on SQLConnection2, after copyUnit has
        // committed or rolled back.
        auto rows = read("ADMINISTER_MASTER", "B1-" + receiver);
        if (!c.failure.empty()) {
            EXPECT_TRUE(rows.empty());
            // The header goes first, so its failure also keeps the lines from being copied.
            EXPECT_TRUE(read("ADMINISTER_SUB", "B1-" + receiver).empty());
        } else {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0][c.column], c.value);
        }
    }
}

TEST_F(HeaderCopy, ABillWithoutItsHeaderStopsAtTheFirstTotal) {
    insert("SAL_SUB", fullLine(1));
    selectBill("B1");
    EXPECT_EQ(form_->CDS_SaleMaster->RecordCount(), 0);
    setUnit("R", "", 50);
    // With no header row the totals read as Null, which gives the same message as a bill whose
    // total is NULL.
    EXPECT_EQ(copyUnit(), "Could not convert variant of type (Null) into type (Double)");
    EXPECT_TRUE(read("ADMINISTER_MASTER", "B1-R").empty());
}

TEST_F(HeaderCopy, FixedValuesAreBoundAsTheyStand) {
    bill(fullHeader());
    form_->bsSkinEdit1->SetText("B1 ");  // a trailing blank, kept
    // The stored rows must carry the blank too, because selectBill looks the bill up by the exact
    // text it puts in the box.
    db_->run("update SAL_MASTER set MASTERBILLID = 'B1 ';");
    db_->run("update SAL_SUB set MASTERBILLID = 'B1 ';");
    selectBill("B1 ");
    setUnit("", "", 50);  // an item that began with a comma: no receiver
    ASSERT_EQ(copyUnit(), "");
    // Box text "B1 ", a hyphen and an empty receiver make this key.
    auto rows = read("ADMINISTER_MASTER", "B1 -");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["SOURCEID"], rtl::Variant(std::string("B1 ")));
    EXPECT_EQ(rows[0]["REC_MEM"], rtl::Variant(std::string()));  // empty, not NULL
    EXPECT_EQ(rows[0]["REC_ADD"], rtl::Variant(std::string()));
    auto lines = read("ADMINISTER_SUB", "B1 -");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["SOURCEID"], rtl::Variant(std::string("B1 ")));
}

// Needs neither server nor form. CopyTest's TearDown puts these four globals back to the same
// values, so earlier copy tests in the same process do not disturb the result.
TEST(TransferContext, IsEmptyAndZeroWhenTheProgramStarts) {
    EXPECT_EQ(DeliveryReceiver, "");
    EXPECT_EQ(DeliveryAddress, "");
    EXPECT_EQ(DeliveryPercent, 0.0);
    EXPECT_EQ(DeliveryBillId, "");
}

TEST_F(HeaderCopy, AScaledTotalBeyondThe32BitRangeFailsClearly) {
    struct Case {
        double percent;
        const char* total;
        std::optional<double> copied;  // none: the copy fails, naming the rounded product
        const char* product;
    };
    // The range applies to the rounded product, not to the stored total: 4294967294 at 50 percent
    // gives 2147483647 and fits, while 4294967296 gives 2147483648 and fails. Rounding comes
    // first, so 2147483647.4 drops back into range and 2147483647.5 leaves it.
    const Case cases[] = {
        {100, "2147483647", 2147483647.0, ""},
        {100, "-2147483648", -2147483648.0, ""},
        {50, "4294967294", 2147483647.0, ""},
        {100, "2147483647.4", 2147483647.0, ""},
        {100, "2147483648", std::nullopt, "2147483648"},
        {100, "-2147483649", std::nullopt, "-2147483649"},
        {50, "4294967296", std::nullopt, "2147483648"},
        {100, "2147483647.5", std::nullopt, "2147483648"},  // the half goes to the even neighbour
        {100, "5000000000", std::nullopt, "5000000000"},
    };
    insert("SAL_SUB", fullLine(1));
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " at " + std::to_string(c.percent));
        db_->run("delete from SAL_MASTER;");
        // The other totals keep their small values from fullHeader, so only TOTAL_MONEY can go out
        // of range.
        insert("SAL_MASTER", with(fullHeader(), {{"TOTAL_MONEY", c.total}}));
        selectBill("B1");
        const std::string receiver = "R" + std::to_string(++unit);
        setUnit(receiver, "", c.percent);
        const std::string failure = copyUnit();
        auto rows = read("ADMINISTER_MASTER", "B1-" + receiver);
        if (c.copied) {
            EXPECT_EQ(failure, "");
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0]["TOTAL_MONEY"], rtl::Variant(*c.copied));
        } else {
            // The message carries the product after rounding, so 2147483647.5 is reported as
            // 2147483648.
            EXPECT_EQ(failure, std::string("TOTAL_MONEY: the scaled value ") + c.product +
                                   " is outside the range of a 32-bit integer");
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST_F(HeaderCopy, EachUnitStartsWithEveryParameterUnset) {
    bill(fullHeader());
    setUnit("A", "", 50);
    ASSERT_EQ(copyUnit(), "");
    db_->run("update SAL_MASTER set SALES_NAME = NULL;");
    // Reopens the data sets so that the NULL just stored reaches the copy.
    selectBill("B1");
    setUnit("B", "", 50);
    // Both units use the same form and SQL_Master. If unit A's SALES_NAME stayed bound, unit B
    // would be stored with it and no error would show.
    EXPECT_EQ(copyUnit(), "No value for parameter 'SALES_NAME'");  // nothing of unit A survives
}

}  // namespace
