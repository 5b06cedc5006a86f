// A NULL in each copied column of a bill, one column at a time, and what the delivery unit's copy
// then holds: the empty text, a default, the 16-bit 0, or no row at all with the message the
// operator sees. The copies are read back from the server.
#include "CopyFixture.h"


namespace {

using namespace copytest;

const std::string kConversion = "Could not convert variant of type (Null) into type (Double)";

std::string noValue(const char* column) { return std::string("No value for parameter '") + column + "'"; }

// Either the copy stops with a message, or the column holds a value bound with a type.
struct Outcome {
    std::string failure;
    rtl::Variant value;
    dbx::TFieldType type = dbx::ftUnknown;
    bool billNumber = false;  // the value is the bill number in the box
};
Outcome fails(const std::string& message) { return {message, {}, dbx::ftUnknown}; }
Outcome emptyText() { return {"", std::string(), dbx::ftString}; }
Outcome holdsText(const char* utf8) { return {"", text(utf8), dbx::ftString}; }
Outcome holdsBillNumber() { return {"", {}, dbx::ftString, true}; }
Outcome holdsNumber(double value) { return {"", value, dbx::ftFloat}; }
Outcome holdsSmallZero() { return {"", 0.0, dbx::ftSmallint}; }

struct Case {
    const char* column;
    Outcome outcome;
};

class CopyNulls : public CopyTest {
protected:
    // One bill per case, numbered prefix + its index, all stored in a single run.
    void storeBills(const char* prefix, std::size_t count, const std::function<Literals(std::size_t)>& header,
                    const std::function<Literals(std::size_t)>& line) {
        std::string script;
        for (std::size_t i = 0; i < count; ++i) {
            const Literals bill = {{"MASTERBILLID", "'" + billNumber(prefix, i) + "'"}};
            script += insertStatement("SAL_MASTER", with(header(i), bill));
            script += insertStatement("SAL_SUB", with(line(i), bill));
        }
        db_->run(script);
    }
    static std::string billNumber(const char* prefix, std::size_t i) { return prefix + std::to_string(i + 1); }

    // The copied column as read back, or the failure; checks the row count that goes with either.
    void expectOutcome(const std::string& failure, const std::vector<Row>& rows, const dbx::TParam* param,
                       const Case& c) {
        EXPECT_EQ(failure, c.outcome.failure);
        if (!c.outcome.failure.empty()) {
            EXPECT_TRUE(rows.empty());
            return;
        }
        ASSERT_EQ(rows.size(), 1u);
        const rtl::Variant expected = c.outcome.billNumber ? rtl::Variant(form_->bsSkinEdit1->Text()) : c.outcome.value;
        EXPECT_EQ(rows[0].at(c.column), expected);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->DataType(), c.outcome.type);
    }
};

TEST_F(CopyNulls, EachHeaderColumnOfTheBill) {
    // MASTERBILLID is the bill's key and never NULL. The five fixed columns take nothing from
    // the bill's own column, NULL or not.
    const Case cases[] = {
        {"BILL_DATE", fails(noValue("BILL_DATE"))},
        {"SALES_ID", fails(noValue("SALES_ID"))},
        {"SALES_NAME", fails(noValue("SALES_NAME"))},
        {"CUST_ID", fails(noValue("CUST_ID"))},
        {"CUST_NAME", fails(noValue("CUST_NAME"))},
        {"SOURCEID", holdsBillNumber()},
        {"SOURCE_DATE", emptyText()},
        {"TOTAL_AMT", fails(kConversion)},
        {"TOTAL_TAX", fails(kConversion)},
        {"TOTAL_MONEY", fails(kConversion)},
        {"NOW_REC", fails(kConversion)},
        {"TOTAL_DISCOUNT", fails(kConversion)},
        {"SURPLUS", fails(kConversion)},
        {"RECED_AMT", fails(kConversion)},
        {"STORE_ID", fails(noValue("STORE_ID"))},
        {"STOCK_ID", fails(noValue("STOCK_ID"))},
        {"STOCK_NAME", emptyText()},
        {"FLAG", holdsText("銷貨配送")},
        {"TAX_KIND", fails(noValue("TAX_KIND"))},
        {"FR_FLAG", emptyText()},
        {"NOTE", emptyText()},
        {"PRICE_FLAG", fails(noValue("PRICE_FLAG"))},
        {"REC_MEM", holdsText("王小明")},
        {"REC_ADD", holdsText("台北市信義路")},
        {"REC_PHONE", emptyText()},
        {"INVOICE_NUM", emptyText()},
        {"CHG_DATE", fails(noValue("CHG_DATE"))},
        {"CHG_USER", fails(noValue("CHG_USER"))},
        {"HOME_BILLID", emptyText()},
        {"U_DIS", holdsNumber(100)},
        {"ACC_DATE", emptyText()},
        {"INVOICE_CLASS", emptyText()},
        {"PROJ_ID", emptyText()},
    };
    const std::size_t count = std::size(cases);
    storeBills("H", count, [&](std::size_t i) { return with(fullHeader(), {{cases[i].column, "NULL"}}); },
               [](std::size_t) { return fullLine(1); });
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.column);
        selectBill(billNumber("H", i));
        setUnit(rtl::big5FromUtf8("王小明"), rtl::big5FromUtf8("台北市信義路"), 50);
        const std::string failure = copyUnit();
        const auto rows = read("ADMINISTER_MASTER", DeliveryBillId);
        expectOutcome(failure, rows, form_->SQL_Master->Params().FindParam(c.column), c);
        if (!c.outcome.failure.empty()) {
            EXPECT_TRUE(read("ADMINISTER_SUB", DeliveryBillId).empty());
        }
    }
}

TEST_F(CopyNulls, EachLineColumnOfTheBill) {
    // MASTERBILLID is part of the line's key and never NULL. "BILL_DATE of the header" is the
    // header's column, which every line copies; a NULL in the line's own BILL_DATE changes
    // nothing. A NULL PROD_ID skips the line without a message.
    struct LineCase {
        Case c;
        bool inHeader = false;
        bool skipped = false;
    };
    const LineCase cases[] = {
        {{"KEYINTIME", emptyText()}},
        {{"PROD_ID", {}}, false, true},
        {{"PROD_NAME", emptyText()}},
        {{"PROD_SCALE", emptyText()}},
        {{"QTY", fails(noValue("QTY"))}},
        {{"UNITNAME", emptyText()}},
        {{"U_PRICE", fails(noValue("U_PRICE"))}},
        {{"AMT", fails(noValue("AMT"))}},
        {{"BILL_DATE", holdsText("2026/12/01")}},
        {{"BILL_DATE", emptyText()}, true},
        {{"STORE_ID", emptyText()}},
        {{"STOCK_ID", emptyText()}},
        {{"PROD_BARCODE", emptyText()}},
        {{"SOURCEID", holdsBillNumber()}},
        {{"TEMPPRODID", emptyText()}},
        {{"V_QTY", fails(noValue("V_QTY"))}},
        {{"V_UNIT", emptyText()}},
        {{"V_PRICE", fails(noValue("V_PRICE"))}},
        {{"PACK1_QTY", fails(noValue("PACK1_QTY"))}},
        {{"PACK1_NAME", emptyText()}},
        {{"PACK2_QTY", fails(noValue("PACK2_QTY"))}},
        {{"PACK2_NAME", emptyText()}},
        {{"STOCK_QTY", emptyText()}},
        {{"PD_ITEMID", emptyText()}},
        {{"ORDER_QTY", holdsSmallZero()}},
        {{"ORDER_UNIT", emptyText()}},
        {{"DISCOUNT", emptyText()}},
        {{"REMARK", emptyText()}},
        {{"SALE_PRICE", fails(noValue("SALE_PRICE"))}},
        {{"CUST_ID", emptyText()}},
        {{"FLAG", holdsText("銷貨配送")}},
        {{"CHG_DATE", emptyText()}},
        {{"CHG_USER", emptyText()}},
        {{"AVG_COST", fails(noValue("AVG_COST"))}},
        {{"PACK_QTY", fails(noValue("PACK_QTY"))}},
        {{"STD_COST", holdsSmallZero()}},
        {{"B_PRICE", holdsNumber(0)}},
        {{"U_DIS", holdsNumber(100)}},
        {{"MS", emptyText()}},
        {{"ACC_DATE", emptyText()}},
        {{"GIVE_QTY", holdsNumber(0)}},
        {{"V_GIVE_QTY", holdsNumber(0)}},
    };
    const std::size_t count = std::size(cases);
    auto nullIn = [&](bool header, std::size_t i) {
        return cases[i].inHeader == header ? Literals{{cases[i].c.column, "NULL"}} : Literals{};
    };
    storeBills("L", count, [&](std::size_t i) { return with(fullHeader(), nullIn(true, i)); },
               [&](std::size_t i) { return with(fullLine(1), nullIn(false, i)); });
    for (std::size_t i = 0; i < count; ++i) {
        const LineCase& lc = cases[i];
        SCOPED_TRACE(std::string(lc.c.column) + (lc.inHeader ? " of the header" : ""));
        selectBill(billNumber("L", i));
        setUnit("R", "", 50);
        const std::string failure = copyLinesOnly();
        const auto rows = read("ADMINISTER_SUB", DeliveryBillId);
        if (lc.skipped) {
            EXPECT_EQ(failure, "");
            EXPECT_TRUE(rows.empty());
            continue;
        }
        expectOutcome(failure, rows, form_->SQL_Sub->Params().FindParam(lc.c.column), lc.c);
    }
}

}  // namespace
