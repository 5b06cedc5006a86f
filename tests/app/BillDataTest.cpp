// The bill as the form's client datasets hold it after the transfer's reselect.
#include "CopyFixture.h"

namespace {

using namespace copytest;

using BillData = CopyTest;

TEST_F(BillData, TwoHeadersWithOneNumberAreBothHeldTheFirstCurrent) {
    // The two rows differ only in CUST_NAME, so the primary key has to go before the second one
    // can be inserted.
    db_->run("alter table SAL_MASTER drop constraint PK_SAL_MASTER;");
    insert("SAL_MASTER", with(fullHeader(), {{"CUST_NAME", "'第一家'"}}));
    insert("SAL_MASTER", with(fullHeader(), {{"CUST_NAME", "'第二家'"}}));
    selectBill("B1");
    EXPECT_EQ(form_->CDS_SaleMaster->RecordCount(), 2);
    EXPECT_EQ(form_->CDS_SaleMasterCUST_NAME->Value(), text("第一家"));
}

TEST_F(BillData, ANoteLongerThanItsFieldIsReadWhole) {
    std::string note(120, 'n');
    insert("SAL_MASTER", with(fullHeader(), {{"NOTE", "'" + note + "'"}}));
    selectBill("B1");
    // The note has 120 bytes against a Size of 100: Size does not cut the value that AsString
    // returns.
    EXPECT_EQ(form_->CDS_SaleMasterNOTE->Size, 100);
    EXPECT_EQ(form_->CDS_SaleMasterNOTE->AsString(), note);
}

TEST_F(BillData, AnIntegerQuantityFailsTheLineChain) {
    // The column comes back as an integer while the form's field still expects a float. The
    // mismatch shows when selectBill opens the lines, after the header dataset has opened.
    db_->run("alter table SAL_SUB drop QTY;\ncommit;\nalter table SAL_SUB add QTY integer;");
    insert("SAL_MASTER", fullHeader());
    try {
        selectBill("B1");
        ADD_FAILURE() << "the line chain opened";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(),
                  rtl::big5FromUtf8("CDS_SaleSub: Type mismatch for field '數量', expecting: Float actual: Integer"));
    }
    EXPECT_FALSE(form_->CDS_SaleSub->Active());
}

TEST_F(BillData, LinesAreHeldInKeyOrderWithTheirSum) {
    insert("SAL_MASTER", fullHeader());
    // Inserted as 3, 1, 2, and the select has no "order by", so key order cannot come from
    // insertion. The amounts 3.25, 1.25 and 2.25 add up to 6.75, exact in binary, so the sum can
    // be compared for equality.
    for (int item : {3, 1, 2}) insert("SAL_SUB", with(fullLine(item), {{"AMT", std::to_string(item) + ".25"}}));
    selectBill("B1");
    std::vector<std::string> order;
    for (form_->CDS_SaleSub->First(); !form_->CDS_SaleSub->Eof(); form_->CDS_SaleSub->Next()) {
        order.push_back(form_->CDS_SaleSubPROD_ID->AsString());
        EXPECT_TRUE(form_->CDS_SaleSubRECID->IsNull());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(form_->CDS_SaleSubSUB_TOTAL->Value(), rtl::Variant(6.75));
}

}  // namespace
