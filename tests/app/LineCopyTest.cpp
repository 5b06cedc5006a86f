// The lines of a delivery unit's copy, read back from ADMINISTER_SUB column by column.
#include "CopyFixture.h"

#include <algorithm>

namespace {

using namespace copytest;

// Each test starts from one bill header in SAL_MASTER and adds the SAL_SUB lines it needs.
// selectBill picks the bill, setUnit gives the receiver and percentage, and copyUnit returns the
// failure text, which is empty when the copy went through.
class LineCopy : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the insert would still run in a test that is to be skipped.
        if (IsSkipped()) return;
        insert("SAL_MASTER", fullHeader());
    }
    std::vector<Row> copiedLines(const std::string& receiver) { return read("ADMINISTER_SUB", "B1-" + receiver); }
};

TEST_F(LineCopy, TheStatementIsTheTwelveLinesEachEndedByCrLf) {
    insert("SAL_SUB", fullLine(1));
    selectBill("B1");
    setUnit("R", "", 50);
    ASSERT_EQ(copyUnit(), "");
    EXPECT_EQ(form_->SQL_Sub->StatementText(),
              "INSERT INTO ADMINISTER_SUB(MASTERBILLID,KEYINTIME,PROD_ID,\r\n"
              "  PROD_NAME,PROD_SCALE,QTY,UNITNAME,U_PRICE,AMT,BILL_DATE,\r\n"
              "  STORE_ID,STOCK_ID,PROD_BARCODE,SOURCEID,TEMPPRODID,V_QTY,\r\n"
              "  V_UNIT,V_PRICE,PACK1_QTY,PACK1_NAME,PACK2_QTY,PACK2_NAME,\r\n"
              "  STOCK_QTY,PD_ITEMID,ORDER_QTY,ORDER_UNIT,DISCOUNT,REMARK,\r\n"
              "  SALE_PRICE,CUST_ID,FLAG,CHG_DATE,CHG_USER,AVG_COST,PACK_QTY,STD_COST,B_PRICE,U_DIS,MS,ACC_DATE,"
              "GIVE_QTY,V_GIVE_QTY) VALUES \r\n"
              "(:MASTERBILLID,:KEYINTIME,:PROD_ID,\r\n"
              "  :PROD_NAME,:PROD_SCALE,:QTY,:UNITNAME,:U_PRICE,:AMT,:BILL_DATE,\r\n"
              "  :STORE_ID,:STOCK_ID,:PROD_BARCODE,:SOURCEID,:TEMPPRODID,:V_QTY,\r\n"
              "  :V_UNIT,:V_PRICE,:PACK1_QTY,:PACK1_NAME,:PACK2_QTY,:PACK2_NAME,\r\n"
              "  :STOCK_QTY,:PD_ITEMID,:ORDER_QTY,:ORDER_UNIT,:DISCOUNT,:REMARK,\r\n"
              "  :SALE_PRICE,:CUST_ID,:FLAG,:CHG_DATE,:CHG_USER,:AVG_COST,:PACK_QTY,:STD_COST,:B_PRICE,:U_DIS,:MS,"
              ":ACC_DATE,:GIVE_QTY,:V_GIVE_QTY)\r\n");
    // One parameter for each column. The scaling test checks 16 of them (7 scaled, 9 kept) and the
    // text test the other 26, so a column added to the statement needs an entry in one of those
    // tables too.
    EXPECT_EQ(form_->SQL_Sub->Params().Count(), 42);
}

TEST_F(LineCopy, SevenColumnsAreScaledUnroundedAndTheRestCopiedAsTheyAre) {
    struct Case {
        double percent;
        double qty, uPrice, amt, vQty, vPrice, stdCost, bPrice;
    };
    // The comparison below is exact, so the expected values must be worked out in this order;
    // multiplying first and dividing by 100 afterwards could differ in the last bit. A QTY of 3
    // gives about 0.99999 and is not rounded to 1.
    const double third = 33.333 / 100;  // the factor is the percentage over 100, applied as value x factor
    // The row for 100 holds the line's own values and the others follow from it: QTY 3 is 1.5 at
    // 50 and -1.5 at -50. A percentage of 0 still gives a row, filled with zeros.
    const Case cases[] = {
        {50, 1.5, 10, 37.75, 2, 15, 6, 40},
        {100, 3, 20, 75.5, 4, 30, 12, 80},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {33.333, 3 * third, 20 * third, 75.5 * third, 4 * third, 30 * third, 12 * third, 80 * third},
        {-50, -1.5, -10, -37.75, -2, -15, -6, -40},
    };
    insert("SAL_SUB", fullLine(1));
    selectBill("B1");
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // A receiver of its own for each case, R1 to R5, keeps the copies of the same line under
        // separate keys, so each read finds one row.
        std::string receiver = "R" + std::to_string(++unit);
        setUnit(receiver, "", c.percent);
        ASSERT_EQ(copyUnit(), "");
        auto rows = copiedLines(receiver);
        ASSERT_EQ(rows.size(), 1u);
        Row& row = rows[0];
        const std::pair<const char*, double> scaled[] = {{"QTY", c.qty},       {"U_PRICE", c.uPrice},   {"AMT", c.amt},
                                                         {"V_QTY", c.vQty},    {"V_PRICE", c.vPrice},   {"STD_COST", c.stdCost},
                                                         {"B_PRICE", c.bPrice}};
        for (const auto& [column, value] : scaled) EXPECT_EQ(row[column], rtl::Variant(value)) << column;
        const std::pair<const char*, double> kept[] = {{"PACK1_QTY", 6}, {"PACK2_QTY", 24}, {"ORDER_QTY", 8},
                                                       {"SALE_PRICE", 25}, {"AVG_COST", 11}, {"PACK_QTY", 2},
                                                       {"U_DIS", 95},      {"GIVE_QTY", 1},  {"V_GIVE_QTY", 2}};
        for (const auto& [column, value] : kept) EXPECT_EQ(row[column], rtl::Variant(value)) << column;
    }
}

TEST_F(LineCopy, TextAndFixedColumns) {
    insert("SAL_SUB", fullLine(1));
    form_->bsSkinEdit1->SetText("B1");
    selectBill("B1");
    // The form is handed Big5 while this source is UTF-8. The receiver is part of the copy's key,
    // so the read below needs the same conversion to find the row.
    setUnit(rtl::big5FromUtf8("王小明"), "", 50);
    ASSERT_EQ(copyUnit(), "");
    auto rows = copiedLines(rtl::big5FromUtf8("王小明"));
    ASSERT_EQ(rows.size(), 1u);
    const Row expected = {
        {"MASTERBILLID", text("B1-王小明")}, {"KEYINTIME", text("2026/12/01 10:00")}, {"PROD_ID", text("P1")},
        {"PROD_NAME", text("烏龍茶")},       {"PROD_SCALE", text("600ml")},           {"UNITNAME", text("瓶")},
        {"BILL_DATE", text("2026/12/01")},   {"STORE_ID", text("ST2")},               {"STOCK_ID", text("W2")},
        {"PROD_BARCODE", text("4710001")},   {"SOURCEID", text("B1")},                {"TEMPPRODID", text("T1")},
        {"V_UNIT", text("箱")},              {"PACK1_NAME", text("盒")},              {"PACK2_NAME", text("箱")},
        {"STOCK_QTY", text("Y")},            {"PD_ITEMID", text("D1")},               {"ORDER_UNIT", text("瓶")},
        {"DISCOUNT", text("15%")},           {"REMARK", text("易碎")},                {"CUST_ID", text("C777")},
        {"FLAG", text("銷貨配送")},          {"CHG_DATE", text("2026/12/03")},        {"CHG_USER", text("U8")},
        {"MS", text("M")},                   {"ACC_DATE", text("2026/12/31")},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(rows[0][column], value) << column;
}

TEST_F(LineCopy, NullsGiveDefaultsOrStopTheLine) {
    struct Case {
        const char* what;
        Literals nulls;
        std::string failure;
        std::vector<std::pair<const char*, rtl::Variant>> values;  // checked when inserted
    };
    // A null in QTY, PACK_QTY, U_PRICE or SALE_PRICE stops the line. With two such nulls the
    // message names U_PRICE, which stands before SALE_PRICE in the statement, whatever their order
    // here. The last case holds columns that get a default instead: 0 for the quantities and
    // prices, 100 for U_DIS, an empty text for REMARK.
    const Case cases[] = {
        {"scaled", {{"QTY", "NULL"}}, "No value for parameter 'QTY'", {}},
        {"value", {{"PACK_QTY", "NULL"}}, "No value for parameter 'PACK_QTY'", {}},
        {"the first in statement order", {{"SALE_PRICE", "NULL"}, {"U_PRICE", "NULL"}}, "No value for parameter 'U_PRICE'", {}},
        {"zero if null and the numbers",
         {{"ORDER_QTY", "NULL"}, {"STD_COST", "NULL"}, {"B_PRICE", "NULL"}, {"GIVE_QTY", "NULL"},
          {"V_GIVE_QTY", "NULL"}, {"U_DIS", "NULL"}, {"REMARK", "NULL"}},
         "",
         {{"ORDER_QTY", 0.0}, {"STD_COST", 0.0}, {"B_PRICE", 0.0}, {"GIVE_QTY", 0.0}, {"V_GIVE_QTY", 0.0},
          {"U_DIS", 100.0}, {"REMARK", std::string()}}},
    };
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bill must hold this case's line alone: one left from the case before would fail the
        // copy with its own null or add a second row.
        db_->run("delete from SAL_SUB;");
        insert("SAL_SUB", with(fullLine(1), c.nulls));
        selectBill("B1");
        std::string receiver = "N" + std::to_string(++unit);
        setUnit(receiver, "", 50);
        EXPECT_EQ(copyUnit(), c.failure);
        auto rows = copiedLines(receiver);
        if (!c.failure.empty()) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        for (const auto& [column, value] : c.values) EXPECT_EQ(rows[0][column], value) << column;
    }
}

TEST_F(LineCopy, AFailingLineLeavesTheEarlierOnesInTheOpenTransactionAndVisitsNoLater) {
    for (int item = 1; item <= 5; ++item)
        insert("SAL_SUB", with(fullLine(item), item == 3 ? Literals{{"QTY", "NULL"}} : Literals{}));
    selectBill("B1");
    setUnit("R", "", 50);
    std::vector<std::string> inTransaction;
    // The callback runs inside copyUnit while the transaction is still open. It reads through
    // SQLConnection2, the connection the copy writes on, because the uncommitted rows can be seen
    // only there.
    EXPECT_EQ(copyUnit([&] {
                  for (const auto& row : read("ADMINISTER_SUB", "B1-R", form_->SQLConnection2))
                      inTransaction.push_back(std::get<std::string>(row.at("PROD_ID")));
              }),
              "No value for parameter 'QTY'");
    // P4 and P5 are absent although their lines are complete: the failure ends the loop instead of
    // passing over one line.
    EXPECT_EQ(inTransaction, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(copiedLines("R").empty());
}

TEST_F(LineCopy, EmptyProductIdsAreSkippedButBlanksAreNot) {
    insert("SAL_SUB", with(fullLine(1), {{"PROD_ID", "NULL"}}));
    insert("SAL_SUB", with(fullLine(2), {{"PROD_ID", "''"}}));
    insert("SAL_SUB", with(fullLine(3), {{"PROD_ID", "'  '"}}));
    insert("SAL_SUB", fullLine(4));
    insert("SAL_SUB", fullLine(5));
    db_->run("update SAL_SUB set PROD_ID = 'P4' where ITEM_NO = 5;");  // two identical lines: two rows
    selectBill("B1");
    setUnit("R", "", 50);
    ASSERT_EQ(copyUnit(), "");
    std::vector<std::string> products;
    for (const auto& row : copiedLines("R")) products.push_back(std::get<std::string>(row.at("PROD_ID")));
    // No row order is assumed for the read. A blank sorts before "P", hence the order expected
    // below.
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, (std::vector<std::string>{"  ", "P4", "P4"}));
}

TEST_F(LineCopy, OrderQtyTakesTheTypeOfEachLinesValue) {
    insert("SAL_SUB", with(fullLine(1), {{"ORDER_QTY", "NULL"}}));
    insert("SAL_SUB", fullLine(2));
    insert("SAL_SUB", with(fullLine(3), {{"ORDER_QTY", "NULL"}}));
    selectBill("B1");
    setUnit("R", "", 50);
    // The steps of a copy are driven by hand, because the parameter's type has to be read after
    // each line, before the next one sets it again. The header and the lines go into this one
    // transaction, and Commit names it by the same descriptor.
    form_->SQLConnection2->StartTransaction({1, 0, 0, 0});
    form_->InsertBillHeader();
    std::vector<dbx::TFieldType> types;
    for (form_->CDS_SaleSub->First(); !form_->CDS_SaleSub->Eof(); form_->CDS_SaleSub->Next()) {
        form_->CopyBillLine();
        types.push_back(form_->SQL_Sub->ParamByName("ORDER_QTY").DataType());
    }
    form_->SQLConnection2->Commit({1, 0, 0, 0});
    // A null gives ftSmallint and a number ftFloat. The third line shows that the type set by the
    // second does not stick to the parameter, which serves line after line.
    EXPECT_EQ(types, (std::vector<dbx::TFieldType>{dbx::ftSmallint, dbx::ftFloat, dbx::ftSmallint}));
}

TEST_F(LineCopy, EveryLineTakesTheHeadersBillDateAndItsOwnCustomer) {
    insert("SAL_SUB", fullLine(1));
    // This line's own BILL_DATE is null, so the date found in its copy can only have come from
    // elsewhere, namely the header.
    insert("SAL_SUB", with(fullLine(2), {{"CUST_ID", "'C888'"}, {"BILL_DATE", "NULL"}}));
    selectBill("B1");
    setUnit("R", "", 50);
    ASSERT_EQ(copyUnit(), "");
    // Keyed by product, so the checks do not depend on row order. A line that was not copied would
    // show up as a default value and fail its comparison.
    std::map<std::string, rtl::Variant> customers;
    for (const auto& row : copiedLines("R")) {
        EXPECT_EQ(row.at("BILL_DATE"), text("2026/12/01"));
        customers[std::get<std::string>(row.at("PROD_ID"))] = row.at("CUST_ID");
    }
    EXPECT_EQ(customers["P1"], text("C777"));
    EXPECT_EQ(customers["P2"], text("C888"));
}

TEST_F(LineCopy, AScaledValueBeyondTheRangeOfADoubleFailsTheLine) {
    // At 1000 percent the factor is 10: 1e308 would become 1e309, beyond the largest double of
    // about 1.8e308, and turns into an infinity with the sign of the source. The message names the
    // column and that infinity.
    const struct {
        const char* column;
        const char* source;
        const char* product;
    } cases[] = {{"QTY", "1e308", "INF"}, {"QTY", "-1e308", "-INF"}, {"STD_COST", "1e308", "INF"}, {"B_PRICE", "1e308", "INF"}};
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.source);
        db_->run("delete from SAL_SUB;");
        insert("SAL_SUB", with(fullLine(1), {{c.column, c.source}}));
        selectBill("B1");
        const std::string receiver = "R" + std::to_string(++unit);
        setUnit(receiver, "", 1000);
        EXPECT_EQ(copyUnit(), std::string(c.column) + ": the scaled value " + c.product +
                                  " is outside the range of a floating-point number");
        EXPECT_TRUE(copiedLines(receiver).empty());
    }
    // The largest product that is still a double is copied as it is.
    db_->run("delete from SAL_SUB;");
    // 1.7e307 times 10 is 1.7e308, still under the limit.
    insert("SAL_SUB", with(fullLine(1), {{"QTY", "1.7e307"}}));
    selectBill("B1");
    setUnit("R0", "", 1000);
    ASSERT_EQ(copyUnit(), "");
    // Allows a few units in the last place, since the product need not be the very double that the
    // literal 1.7e308 stands for.
    EXPECT_DOUBLE_EQ(std::get<double>(copiedLines("R0").at(0).at("QTY")), 1.7e308);
}

}  // namespace
