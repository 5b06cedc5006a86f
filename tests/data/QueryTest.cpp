// Queries: statement text and parameters, execution, and the forward-only walk of a select.
#include <gtest/gtest.h>

#include "FakeSession.h"
#include "support/TestDatabase.h"
#include "data/SQLDataSet.h"
#include "runtime/Exception.h"
#include "runtime/IniFile.h"

namespace {

using dbx::TSQLQuery;

// Turns a step into a string to compare: the message of the rtl::Exception it throws, or the
// marker when it returns normally. An exception of another type is not caught here and fails the
// test by itself.
std::string failure(const std::function<void()>& step) {
    try {
        step();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
    return "(no failure)";
}

// Each line gets its own "\r\n", the last one included, so two lines give two line ends. The colon
// inside the quoted literal starts no parameter, which leaves A and B out of three candidates.
TEST(QueryText, LinesEndInCrLfAndParametersFollowTheWholeText) {
    TSQLQuery q(nullptr, "SQL_Master");
    q.SQL().Add("INSERT INTO T(A,B) VALUES ");
    q.SQL().Add("(:A, ':NOT_A_PARAM', :B)");
    EXPECT_EQ(q.StatementText(), "INSERT INTO T(A,B) VALUES \r\n(:A, ':NOT_A_PARAM', :B)\r\n");
    ASSERT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.Params()[0].Name(), "A");
    EXPECT_EQ(q.Params()[1].Name(), "B");

    q.ParamByName("A").SetValue(2.5);
    // The comment runs to the line end that Add puts after it. Both names on this line are
    // therefore skipped, while the :D on the next line counts, so the list becomes A, B, D.
    q.SQL().Add("-- :C is a comment, :D is not");
    q.SQL().Add(":D");
    ASSERT_EQ(q.Params().Count(), 3);
    EXPECT_EQ(q.ParamByName("A").DataType(), dbx::ftFloat);  // stood before: keeps value and type
    EXPECT_EQ(std::get<double>(q.ParamByName("A").Value()), 2.5);
    EXPECT_EQ(q.ParamByName("D").DataType(), dbx::ftUnknown);

    q.SQL().Clear();
    EXPECT_EQ(q.Params().Count(), 0);
    q.SQL().Add(":A");
    EXPECT_EQ(q.ParamByName("A").DataType(), dbx::ftUnknown);  // nothing carries over a clear
    // The list holds A at this point, so the lookup really searches and misses. The message starts
    // with the name given to the query's constructor.
    EXPECT_EQ(failure([&] { q.ParamByName("NOPE"); }), "SQL_Master: Parameter 'NOPE' not found");
}

TEST(QueryText, EveryChangeOfACommandRebuildsTheListFromTheWholeText) {
    // A text that merely starts like the one before is no proof: ":A" became ":AB" on the way.
    dbx::TSQLDataSet dataset(nullptr, "SQL_SaleSub");
    dataset.SetCommandText("select * from T where A = :A");
    dataset.Params().ParamByName("A").SetValue(std::string("kept?"));
    dataset.SetCommandText("select * from T where A = :AB");
    // The list made from the second text holds AB alone, so the A of this third text is a new
    // parameter. It must come out untyped although a parameter of that name held a string two
    // texts earlier.
    dataset.SetCommandText("select * from T where A = :AB or B = :A");
    ASSERT_EQ(dataset.Params().Count(), 2);
    EXPECT_EQ(dataset.Params().ParamByName("A").DataType(), dbx::ftUnknown);
}

TEST(QueryText, AParameterTakesTheTypeOfItsFirstValue) {
    struct Case {
        rtl::Variant value;
        dbx::TFieldType type;
    };
    const Case cases[] = {
        {std::string("x"), dbx::ftString}, {1.5, dbx::ftFloat},           {std::int32_t{7}, dbx::ftInteger},
        {std::int16_t{0}, dbx::ftSmallint}, {rtl::Variant{}, dbx::ftUnknown},
    };
    // A fresh parameter for each case, because the type comes from the first value and would
    // otherwise carry over. The empty Variant sets no type, while a smallint of 0 does: zero is a
    // value like any other.
    for (const auto& c : cases) {
        dbx::TParam p("P");
        p.SetValue(c.value);
        EXPECT_EQ(p.DataType(), c.type) << "value index " << c.value.index();
    }
    dbx::TParam p("P");
    p.SetAsInteger(42);
    EXPECT_EQ(p.DataType(), dbx::ftInteger);
    // The typed setter must give the driver the same alternative as SetValue would: std::get
    // throws if the bound value holds anything but an int32.
    dbxdrv::Value bound;
    p.bindInto(bound);
    EXPECT_EQ(std::get<std::int32_t>(bound), 42);
}

TEST(QueryExecution, AnUnsetParameterStopsItBeforeTheServer) {
    fakedriver::FakeSession fake;
    TSQLQuery q(nullptr, "SQL_Sub");
    q.SetSQLConnection(fake.connection.get());
    q.SQL().Add("insert into T values (:QTY, :U_PRICE, :SALE_PRICE)");
    // Values are set for the first and third parameters, so the error has to name the second. An
    // empty Variant is given to SALE_PRICE on purpose, to set it apart from U_PRICE, for which
    // SetValue is not called at all.
    q.ParamByName("QTY").SetValue(1.0);
    q.ParamByName("SALE_PRICE").SetValue(rtl::Variant{});
    EXPECT_EQ(failure([&] { q.ExecSQL(); }), "No value for parameter 'U_PRICE'");
    // Nothing was prepared either, so the check for missing values comes before the statement text
    // goes to the driver and not just before its execution.
    EXPECT_TRUE(fake.record().prepared.empty());
    EXPECT_TRUE(fake.record().executed.empty());
}

TEST(QueryExecution, TheSameTextIsPreparedOnceButBoundAfreshEachTime) {
    fakedriver::FakeSession fake;
    TSQLQuery a(nullptr, "SQL_Master"), b(nullptr, "SQL_Sub");
    a.SetSQLConnection(fake.connection.get());
    b.SetSQLConnection(fake.connection.get());
    // Clears and rebuilds the same text on every call. Reuse of a prepared statement must
    // therefore rest on comparing the text, and the value has to be set again because Clear drops
    // the parameters.
    auto line = [&](rtl::Variant orderQty) {
        b.SQL().Clear();
        b.SQL().Add("insert into S values (:ORDER_QTY)");
        b.ParamByName("ORDER_QTY").SetValue(orderQty);
        b.ExecSQL();
    };
    a.SQL().Add("insert into M values (:X)");
    a.ParamByName("X").SetValue(std::string("m"));
    a.ExecSQL();
    line(std::int16_t{0});
    line(3.5);
    line(std::int16_t{0});
    a.ExecSQL();
    const auto& r = fake.record();
    // The runs go M, S, S, S, M and give three prepares. The repeated S is reused even as its
    // value changes from smallint to double and back, and M is prepared anew once S has run in
    // between on the same connection.
    EXPECT_EQ(r.prepared, (std::vector<std::string>{"insert into M values (?)\r\n", "insert into S values (?)\r\n",
                                                    "insert into M values (?)\r\n"}));
    ASSERT_EQ(r.executed.size(), 5u);
    // Entry 0 belongs to the first run of M, so 1 to 3 are the three S lines. Comparing whole
    // Values checks the type as well as the number: a smallint 0 bound as a double would fail.
    EXPECT_EQ(r.executed[1][0], dbxdrv::Value(std::int16_t{0}));
    EXPECT_EQ(r.executed[2][0], dbxdrv::Value(3.5));
    EXPECT_EQ(r.executed[3][0], dbxdrv::Value(std::int16_t{0}));
}

// Runs selects against a real server with two rows for customer C1 and none for others. The
// members are destroyed in reverse order, so the query goes before its connection and the
// connection before the database.
class QueryWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and GoogleTest then leaves out the test body, so no
        // test meets the pointers that are still null.
        if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
        db_ = std::make_unique<testsupport::TestDatabase>(
            testsupport::TestDatabase::create(testsupport::TestDatabase::Engine::Server));
        // The tests count on these rows: two for C1, the second with a NULL address, which must
        // still come out as a row of the walk.
        db_->run("insert into CUST_ADMINISTER (CUST_ID, REC_MEM, REC_ADD, SHARE_PERCENT) values ('C1', '王小明', '台北市', '60');"
                 "insert into CUST_ADMINISTER (CUST_ID, REC_MEM, REC_ADD, SHARE_PERCENT) values ('C1', '李大同', NULL, '40');");
        // The profile has to be written before the first Open, which is when the connection needs
        // its parameters. Nothing in SetUp opens it.
        testsupport::writeProfile(testsupport::standardProfile(*db_));
        connection_ = std::make_unique<dbx::TSQLConnection>(nullptr, "SQLConnection1");
        connection_->ConnectionName = "Tanvor";
        connection_->LoadParamsOnConnect = true;
        query_ = std::make_unique<TSQLQuery>(nullptr, "SQLQuery1");
        query_->SetSQLConnection(connection_.get());
    }
    // Close comes before the text is changed, so a select can follow another. The value is set
    // after Add, since the parameter exists only once the text names it.
    void select(const std::string& customer) {
        query_->Close();
        query_->SQL().Clear();
        query_->SQL().Add("select * from CUST_ADMINISTER where CUST_ID = :CUST_ID");
        query_->ParamByName("CUST_ID").SetValue(customer);
        query_->Open();
    }
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<dbx::TSQLConnection> connection_;
    std::unique_ptr<TSQLQuery> query_;
};

TEST_F(QueryWalk, RowsComeOneByOneThenEveryFieldIsNull) {
    select("C1");
    std::vector<std::string> items;
    // Eof is asked before a row is read, so an empty result would give no items. The walk leaves
    // the query past its last row, the state the checks below need.
    for (; !query_->Eof(); query_->Next())
        items.push_back(query_->Fields(1).AsString() + "," + query_->Fields(2).AsString() + "," +
                        query_->Fields(3).AsString());
    EXPECT_EQ(items.size(), 2u);
    EXPECT_TRUE(query_->FieldByName("CUST_ID").IsNull());
    // A null field reads as an empty string and does not throw, so IsNull is what tells it from
    // stored empty text.
    EXPECT_EQ(query_->Fields(1).AsString(), "");
}

TEST_F(QueryWalk, NoRowMeansPastTheEndAtOnce) {
    select("NOBODY");
    EXPECT_TRUE(query_->Eof());
    EXPECT_TRUE(query_->FieldByName("CUST_ID").IsNull());
}

TEST_F(QueryWalk, UnknownFieldsAndPositionsAreReported) {
    select("C1");
    EXPECT_EQ(failure([&] { query_->FieldByName("NOPE"); }), "SQLQuery1: Field 'NOPE' not found");
    // Positions start at 0, so the field count is the first position past the end.
    int past = query_->FieldCount();
    EXPECT_EQ(failure([&] { query_->Fields(past); }), "List index out of bounds (" + std::to_string(past) + ")");
}

TEST_F(QueryWalk, ANameTwiceInASelectFindsItsFirstColumnInAnyOrderOfReading) {
    query_->SQL().Add("select 1 as A, 2 as b, 3 as B, 4 as a from rdb$database");
    query_->Open();
    // Names match without regard to case: "A" fits columns 1 and 4, "B" fits 2 and 3, and the
    // first must win. The order matters: a search that went on from the column found last would,
    // after "B", reach the 4 when asked for "a".
    for (const char* name : {"B", "a", "b", "A", "b", "b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(query_->FieldByName(name).AsString(), rtl::equalsNoCase(name, "A") ? "1" : "2");
    }
}

TEST_F(QueryWalk, Big5TextPassesByteForByteWithoutACharacterSet) {
    const std::string name = "\xA4\xFD\xA4\x70\xA9\xFA";  // 王小明 in Big5
    query_->SQL().Clear();
    query_->SQL().Add("update CUST_ADMINISTER set REC_ADD = :REC_ADD where REC_MEM = :REC_MEM");
    query_->ParamByName("REC_ADD").SetValue(std::string("\xBE\x50\xB3\x66\xB0\x74\xB0\x65"));
    // The update finds its row by comparing the same Big5 bytes, so a conversion on the way in
    // would leave the address unchanged and the last check would fail.
    query_->ParamByName("REC_MEM").SetValue(name);
    query_->ExecSQL();
    select("C1");
    EXPECT_EQ(query_->Fields(1).AsString(), name);
    EXPECT_EQ(query_->Fields(2).AsString(), "\xBE\x50\xB3\x66\xB0\x74\xB0\x65");
}

}  // namespace
