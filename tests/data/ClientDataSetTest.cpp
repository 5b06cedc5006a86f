// The read chain: one fetch of every row through the provider, the default row order, and the
// binding of persistent fields with the messages a user sees when the table does not fit.
#include <gtest/gtest.h>

#include "support/TestDatabase.h"
#include "data/ClientDataSet.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"

namespace {

using namespace dbx;

// A form-like owner holding one chain on SQLConnection1, like the form's line chain.
class Chain : public ::testing::Test {
protected:
    // Builds the chain from the server side outwards: connection, SQL dataset, provider, client
    // dataset. Nothing is opened here, so a test can still add fields or change options before its
    // first open.
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so no test meets the null
        // pointers.
        if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
        db_ = std::make_unique<testsupport::TestDatabase>(
            testsupport::TestDatabase::create(testsupport::TestDatabase::Engine::Server));
        testsupport::writeProfile(testsupport::standardProfile(*db_));
        owner_ = std::make_unique<rtl::Component>(nullptr, "Form");
        connection_ = owner_->make<TSQLConnection>("SQLConnection1");
        connection_->ConnectionName = "Tanvor";
        // The login and database are read from the profile when the connection opens, so the
        // profile written above needs to be in place by then.
        connection_->LoadParamsOnConnect = true;
        source_ = owner_->make<TSQLDataSet>("SQL_SaleSub");
        source_->SetCommandText("select * from SAL_SUB");
        source_->SetSQLConnection(connection_);
        provider_ = owner_->make<TDataSetProvider>("DSP_SaleSub");
        provider_->DataSet = source_;
        // Without this option the provider refuses the selections that selectBill sends through
        // it.
        provider_->Options = poAllowCommandText;
        cds_ = owner_->make<TClientDataSet>("CDS_SaleSub");
        // The client dataset is tied to its provider by name alone, so this text must match the
        // name given to the provider when it was made.
        cds_->ProviderName = "DSP_SaleSub";
        cds_->AggregatesActive = true;
    }
    template <typename F>
    F* field(const char* column, const char* label = "") {
        // Fields are made before the dataset opens, because opening is when they are bound to the
        // columns. A field without a label appears in messages under its column name, as MS does
        // in BindingFailuresNameTheFieldByItsLabel.
        auto* f = owner_->make<F>(std::string("CDS_SaleSub") + column);
        f->FieldName = column;
        f->DisplayLabel = rtl::big5FromUtf8(label);
        f->SetDataSet(cds_);
        return f;
    }
    void selectBill(const std::string& bill, const std::string& extra = "") {
        // The dataset is closed first so that each call starts a new fetch. The text comes before
        // the value because the parameter's name stems from the text.
        cds_->Close();
        cds_->SetCommandText("select * from SAL_SUB where MASTERBILLID = :MASTERBILLID" + extra);
        cds_->Params().ParamByName("MASTERBILLID").SetValue(bill);
        cds_->Open();
    }
    std::vector<std::string> column(const char* name) {
        std::vector<std::string> values;
        // The walk starts from the first row wherever the cursor was and leaves the dataset at its
        // end; without rows the result is an empty list.
        for (cds_->First(); !cds_->Eof(); cds_->Next()) values.push_back(cds_->FieldByName(name).AsString());
        return values;
    }
    std::string openFailure() {
        try {
            // The bill need not exist, since the fields are bound whether or not rows come back.
            selectBill("B1");
        } catch (const rtl::Exception& e) {
            EXPECT_FALSE(cds_->Active());
            return e.message();
        }
        // A marker in place of a message, so an open that unexpectedly works shows up as a plain
        // mismatch in the caller's comparison.
        return "(opened)";
    }
    void lines(const std::string& bill, std::initializer_list<std::pair<int, const char*>> items) {
        std::string sql;
        // The amount is built as text from the item number: item 2 gives 2 * 10 followed by ".5",
        // that is 20.5.
        for (auto [item, prod] : items)
            sql += "insert into SAL_SUB (MASTERBILLID, ITEM_NO, PROD_ID, AMT) values ('" + bill + "', " +
                   std::to_string(item) + ", '" + prod + "', " + std::to_string(item * 10) + ".5);\n";
        db_->run(sql);
    }

    // Members are destroyed in reverse order, so the owner and its connection go before the
    // database they use. The plain pointers below refer to components made by owner_ and are not
    // deleted here.
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<rtl::Component> owner_;
    TSQLConnection* connection_ = nullptr;
    TSQLDataSet* source_ = nullptr;
    TDataSetProvider* provider_ = nullptr;
    TClientDataSet* cds_ = nullptr;
};

TEST_F(Chain, RowsFollowThePrimaryKeyOrTheOrderByOrTheServer) {
    field<TStringField>("PROD_ID");
    // Stored as 3, 1, 2 on purpose: neither the key's order nor the descending one matches it, so
    // each expected list can only come from its own rule.
    lines("B1", {{3, "P3"}, {1, "P1"}, {2, "P2"}});
    selectBill("B1");
    EXPECT_EQ(column("PROD_ID"), (std::vector<std::string>{"P1", "P2", "P3"}));
    selectBill("B1", " order by PROD_ID desc");
    EXPECT_EQ(column("PROD_ID"), (std::vector<std::string>{"P3", "P2", "P1"}));
}

TEST_F(Chain, AKeyNotWhollySelectedLeavesTheServersOrder) {
    field<TStringField>("PROD_ID");
    lines("B1", {{3, "P3"}, {1, "P1"}, {2, "P2"}});
    // ITEM_NO is part of the key but is left out of this selection, so the rows cannot be put in
    // key order.
    cds_->SetCommandText("select MASTERBILLID, PROD_ID from SAL_SUB where MASTERBILLID = :MASTERBILLID");
    cds_->Params().ParamByName("MASTERBILLID").SetValue(std::string("B1"));
    cds_->Open();
    EXPECT_EQ(column("PROD_ID"), (std::vector<std::string>{"P3", "P1", "P2"}));  // as stored, not by key
}

TEST_F(Chain, TheClientsSelectionReplacesTheStoredOneOnlyWhereTheProviderAllows) {
    field<TStringField>("PROD_ID");
    lines("B1", {{1, "P1"}});
    lines("B2", {{1, "Q1"}});
    selectBill("B2");
    // The client's text reaches the SQL dataset itself and takes the place of the one set in
    // SetUp.
    EXPECT_EQ(source_->CommandText(), "select * from SAL_SUB where MASTERBILLID = :MASTERBILLID");
    EXPECT_EQ(column("PROD_ID"), (std::vector<std::string>{"Q1"}));

    // With the option gone the same call has to fail at the provider, which is why the message
    // begins with the provider's name and not the client dataset's.
    provider_->Options = 0;
    try {
        selectBill("B1");
        ADD_FAILURE() << "a client selection went through a provider that does not allow it";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "DSP_SaleSub: Dynamic SQL not allowed");
    }
    EXPECT_FALSE(cds_->Active());
}

TEST_F(Chain, WithoutAPrimaryKeyRowsStayInTheServersOrder) {
    // The table is committed before the inserts because Firebird does not let statements use a
    // table whose creation is still uncommitted. The order Z, A, M is sorted in neither direction,
    // so a sort would be noticed.
    db_->run("create table LOOSE (PROD_ID varchar(20));\ncommit;\n"
             "insert into LOOSE values ('Z');\ninsert into LOOSE values ('A');\ninsert into LOOSE values ('M');\n");
    field<TStringField>("PROD_ID");
    cds_->SetCommandText("select * from LOOSE");
    cds_->Open();
    EXPECT_EQ(column("PROD_ID"), (std::vector<std::string>{"Z", "A", "M"}));
}

TEST_F(Chain, ABillWithoutLinesIsPastItsEndAtOnce) {
    auto* amt = field<TFloatField>("AMT");
    selectBill("NONE");
    EXPECT_EQ(cds_->RecordCount(), 0);
    EXPECT_TRUE(cds_->Eof());
    // A bound field can still be read when there is no row: it is NULL and its text is empty.
    EXPECT_TRUE(amt->IsNull());
    EXPECT_EQ(amt->AsString(), "");
}

TEST_F(Chain, WalkingPastTheLastRowKeepsItCurrent) {
    auto* prod = field<TStringField>("PROD_ID");
    lines("B1", {{1, "P1"}, {2, "P2"}});
    selectBill("B1");
    EXPECT_EQ(cds_->RecordCount(), 2);
    EXPECT_FALSE(cds_->Eof());
    // The first Next moves to P2. The second finds no further row, so it only sets Eof and leaves
    // P2 as the current row.
    cds_->Next();
    cds_->Next();
    EXPECT_TRUE(cds_->Eof());
    EXPECT_EQ(prod->AsString(), "P2");
    cds_->First();
    EXPECT_FALSE(cds_->Eof());
    EXPECT_EQ(prod->AsString(), "P1");
}

TEST_F(Chain, CalculatedFieldIsNullAndTheAggregateSumsAmt) {
    field<TStringField>("PROD_ID");
    field<TFloatField>("AMT");
    auto* recid = field<TIntegerField>("RECID", "序");
    // A calculated field is not looked for among the columns, so opening works without a RECID
    // column. Nothing computes it here, hence NULL in each row.
    recid->FieldKind = fkCalculated;
    auto* total = field<TAggregateField>("SUB_TOTAL");
    // The sum needs three things set before the open: its expression, its own Active flag and
    // AggregatesActive on the dataset, which SetUp turns on.
    total->Expression = "SUM(AMT)";
    total->Active = true;
    lines("B1", {{1, "P1"}, {2, "P2"}, {4, "P4"}});  // AMT 10.5, 20.5, 40.5
    selectBill("B1");
    for (cds_->First(); !cds_->Eof(); cds_->Next()) EXPECT_TRUE(recid->IsNull());
    EXPECT_EQ(std::get<double>(total->Value()), 71.5);
}

TEST_F(Chain, BindingFailuresNameTheFieldByItsLabel) {
    struct Case {
        const char* what;
        const char* alter;  // run before the open
        std::string expected;
    };
    // Each case spoils one column and leaves the other two fitting, so the message can only be
    // about that one. A float field accepts neither an integer nor an exact decimal column, and
    // the latter is reported as BCD.
    const Case cases[] = {
        {"column missing", "alter table SAL_SUB drop REMARK;",
         "CDS_SaleSub: Field '" + rtl::big5FromUtf8("備註") + "' not found"},
        {"integer for a float", "alter table SAL_SUB drop QTY; alter table SAL_SUB add QTY integer;",
         "CDS_SaleSub: Type mismatch for field '" + rtl::big5FromUtf8("數量") + "', expecting: Float actual: Integer"},
        {"exact decimal for a float", "alter table SAL_SUB drop QTY; alter table SAL_SUB add QTY numeric(12,2);",
         "CDS_SaleSub: Type mismatch for field '" + rtl::big5FromUtf8("數量") + "', expecting: Float actual: BCD"},
        {"number for a text, no label", "alter table SAL_SUB drop MS; alter table SAL_SUB add MS integer;",
         "CDS_SaleSub: Type mismatch for field 'MS', expecting: String actual: Integer"},
    };
    field<TStringField>("REMARK", "備註");
    field<TFloatField>("QTY", "數量");
    field<TStringField>("MS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case keeps one case's altered table from affecting the next.
        auto fresh = testsupport::TestDatabase::create(testsupport::TestDatabase::Engine::Server);
        fresh.run(std::string(c.alter) + "\ncommit;\n");
        connection_->Close();
        testsupport::writeProfile(testsupport::standardProfile(fresh));
        // A connection settles which connections file it uses when it is created, so a new one is
        // made after the profile is written; reopening the old one would lead back to the earlier
        // database.
        auto* recreated = owner_->make<TSQLConnection>("SQLConnection1");
        recreated->ConnectionName = "Tanvor";
        recreated->LoadParamsOnConnect = true;
        source_->SetSQLConnection(recreated);
        EXPECT_EQ(openFailure(), c.expected);
    }
}

TEST_F(Chain, AFetchThatFailsLeavesNothingOpenForTheNextSelection) {
    auto* q = field<TFloatField>("Q");
    // The exponent makes 100e0 a double in Firebird, so the quotient is one too and fits the float
    // field. Divisor 0 makes the fetch fail, and divisor 4 gives 25.
    cds_->SetCommandText("select 100e0 / cast(:D as integer) as Q from rdb$database");
    // The failing divisor comes first on purpose: the second pass has to succeed on the very same
    // chain.
    for (auto [divisor, fails] : {std::pair{0, true}, std::pair{4, false}}) {
        SCOPED_TRACE(divisor);
        cds_->Close();
        cds_->Params().ParamByName("D").SetValue(std::to_string(divisor));
        if (fails) {
            EXPECT_THROW(cds_->Open(), rtl::Exception);
            // The failure must also close the SQL dataset behind the provider, not only the client
            // dataset.
            EXPECT_FALSE(source_->Active());
            continue;
        }
        cds_->Open();
        EXPECT_EQ(q->Value(), rtl::Variant(25.0));
    }
}

TEST(ControlUpdates, AreSuspendedWhileTheCountIsAboveZero) {
    TClientDataSet cds(nullptr, "CDS_SaleSub");
    cds.DisableControls();
    cds.DisableControls();
    // Two suspensions and one release leave the count at 1, so the controls are still disabled.
    cds.EnableControls();
    EXPECT_TRUE(cds.ControlsDisabled());
    cds.EnableControls();
    EXPECT_FALSE(cds.ControlsDisabled());
    // If this extra call took the count to -1, the next DisableControls would only bring it back
    // to 0 and the last check would fail.
    cds.EnableControls();  // never below zero
    cds.DisableControls();
    EXPECT_TRUE(cds.ControlsDisabled());
}

TEST_F(Chain, TextIsReadWholeWhateverTheWidth) {
    auto* remark = field<TStringField>("REMARK");
    // Size is smaller than the 50 characters stored, and the text must still come back uncut.
    remark->Size = 20;
    std::string long50(50, 'x');
    db_->run("insert into SAL_SUB (MASTERBILLID, ITEM_NO, REMARK) values ('B1', 1, '" + long50 + "');");
    selectBill("B1");
    EXPECT_EQ(remark->AsString(), long50);
}

}  // namespace
