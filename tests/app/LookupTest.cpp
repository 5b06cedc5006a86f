// The lookup behind "單號確認" and the one that runs as the window opens for a bill number on
// the command line: the customer shown and the delivery units listed, against the private server.
#include "OperatorFixture.h"
#include "ScopedEnv.h"

namespace {

using namespace operatortest;
using formstest::utf8;

class Lookup : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        if (IsSkipped()) return;
        insert("SAL_MASTER", fullHeader());  // B1 of C001 台北永豐商行
        addUnit("甲", "台北市", "50");
        addUnit("乙", "新竹市", "30");
        addUnit("丁", "高雄市", "20", "C002");
    }
    std::vector<std::string> itemsUtf8() const {
        std::vector<std::string> texts;
        for (const auto& item : items()) texts.push_back(rtl::utf8FromBig5(item));
        return texts;
    }
    // CUST_ADMINISTER made anew with these column definitions, with no program attached to it.
    void recreateUnits(const std::string& columns) {
        form_.reset();
        db_->run("drop table CUST_ADMINISTER; create table CUST_ADMINISTER (" + columns + ");");
    }
};

TEST_F(Lookup, ABillOnTheCommandLineIsLookedUpAsTheWindowOpens) {
    start({"B1"});
    EXPECT_EQ(form_->bsSkinEdit1->Text(), "B1");
    EXPECT_EQ(form_->bsSkinEdit2->Text(), "C001");
    EXPECT_EQ(form_->bsSkinEdit3->Text(), big5("台北永豐商行"));
    EXPECT_EQ(itemsUtf8(), (std::vector<std::string>{"甲,台北市,50", "乙,新竹市,30"}));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(form_->bsSkinButton1->Enabled());
    EXPECT_TRUE(form_->SQLQuery1->Active());  // left open on the last select
    EXPECT_TRUE(form_->Visible());
}

// The list is filled to its end, so the select has nothing more to give: a program left open all
// day must not keep a transaction open all day, which would hold back the server's clean-up.
TEST_F(Lookup, ALookupKeepsNoTransactionOpen) {
    start({"B1"});
    ASSERT_EQ(items().size(), 2u);
    const std::string open = db_->isql(
        "select 'open:' || count(*) from mon$transactions where mon$attachment_id <> current_connection;");
    EXPECT_NE(open.find("open:0"), std::string::npos) << open;
}

TEST_F(Lookup, WithoutABillOnTheCommandLineNothingIsLookedUp) {
    for (const char* arg : {"", "  \t "}) {
        SCOPED_TRACE(std::string("'") + arg + "'");
        start(*arg ? std::vector<std::string>{arg} : std::vector<std::string>{});
        EXPECT_EQ(form_->bsSkinEdit1->Text(), arg);  // the blanks stay in the box
        EXPECT_TRUE(form_->bsSkinButton1->Enabled());
        EXPECT_TRUE(items().empty());
        EXPECT_FALSE(form_->SQLQuery1->Active());
    }
}

TEST_F(Lookup, WhatTheOperatorSeesForEachKindOfBill) {
    insert("SAL_MASTER", with(fullHeader(), {{"MASTERBILLID", "'B2'"}, {"CUST_ID", "'C003'"}}));
    insert("SAL_MASTER", with(fullHeader(), {{"MASTERBILLID", "'B3'"}, {"CUST_ID", "NULL"}, {"CUST_NAME", "NULL"}}));
    insert("SAL_MASTER", with(fullHeader(), {{"MASTERBILLID", "'B4'"}, {"CUST_ID", "''"}}));
    addUnit("無名", "無址", "100", "");
    const struct {
        const char* bill;
        const char* customerId;
        const char* customerName;
        std::vector<std::string> items;
    } cases[] = {
        {"B1", "C001", "台北永豐商行", {"甲,台北市,50", "乙,新竹市,30"}},
        {"B404", "", "", {}},           // no such bill: silent, nothing filled
        {" B1 ", "", "", {}},           // the number is not trimmed
        {"B2", "C003", "台北永豐商行", {}},  // a customer without delivery units
        {"B3", "", "", {"無名,無址,100"}},    // no customer: the units filed under the empty ID
        {"B4", "", "台北永豐商行", {"無名,無址,100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.bill + "'");
        start();
        formstest::ModalBoxCatcher catcher;
        lookUp(c.bill);
        EXPECT_TRUE(catcher.boxes().empty());
        EXPECT_EQ(form_->bsSkinEdit2->Text(), big5(c.customerId));
        EXPECT_EQ(form_->bsSkinEdit3->Text(), big5(c.customerName));
        EXPECT_EQ(itemsUtf8(), c.items);
        EXPECT_FALSE(form_->bsSkinButton1->Enabled());  // one lookup per run, whatever it found
    }
}

TEST_F(Lookup, AnItemIsTheSecondThirdAndFourthColumnsAsTheyStand) {
    recreateUnits("CUST_ID varchar(10) character set BIG_5, WHO varchar(50) character set BIG_5,"
                  " WHERE_TO varchar(100) character set BIG_5, SHARE varchar(20) character set BIG_5");
    db_->run("insert into CUST_ADMINISTER values ('C001', NULL, '台北市', '50');"
             "insert into CUST_ADMINISTER values ('C001', '乙', NULL, NULL);"
             "insert into CUST_ADMINISTER values ('C001', ' 丙 ', '台中市,西屯區', ' 20 ');");
    start({"B1"});
    EXPECT_EQ(itemsUtf8(), (std::vector<std::string>{",台北市,50", "乙,,", " 丙 ,台中市,西屯區, 20 "}));
}

TEST_F(Lookup, ANumericShareReadsBackUnderEitherDecimalSeparator) {
    const struct {
        const char* type;
        const char* stored;
        double share;
    } cases[] = {{"numeric(9,3)", "33.5", 33.5}, {"double precision", "33.5", 33.5}, {"integer", "33", 33}};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ScopedEnv regional("LC_ALL", locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " under " + locale);
            recreateUnits(std::string("CUST_ID varchar(10), REC_MEM varchar(50), REC_ADD varchar(100), SHARE ") + c.type);
            db_->run(std::string("insert into CUST_ADMINISTER values ('C001', 'A', 'B', ") + c.stored + ");");
            start({"B1"});
            ASSERT_EQ(items().size(), 1u);
            EXPECT_EQ(ReadSharePercent(SplitDeliveryItem(items()[0]).percentText), c.share) << items()[0];
        }
    }
}

TEST_F(Lookup, ATableOfFewerThanFourColumnsFailsAfterTheCustomerIsShownAndTheWindowStillOpens) {
    recreateUnits("CUST_ID varchar(10), REC_MEM varchar(50), REC_ADD varchar(100)");
    db_->run("insert into CUST_ADMINISTER values ('C001', 'A', 'B');");
    formstest::ModalBoxCatcher catcher;
    start({"B1"});
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "List index out of bounds (3)");
    EXPECT_EQ(form_->bsSkinEdit2->Text(), "C001");
    EXPECT_TRUE(items().empty());
    EXPECT_FALSE(form_->bsSkinButton1->Enabled());
    EXPECT_TRUE(form_->Visible());
}

}  // namespace
