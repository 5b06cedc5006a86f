// Inserts run in a started transaction on a server: held and sent several lines at a time, they
// must land, fail and be seen exactly as lines run one by one.
#include "driver/DriverApi.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace dbxdrv {
void PrintTo(const Decimal& d, std::ostream* os);  // with the driver's other tests
}  // namespace dbxdrv

namespace {

using namespace dbxdrv;
using Row = std::vector<Value>;
using testsupport::TestDatabase;

constexpr const char* kColumns = "n, t, c, o, u, s, i, b, n2, n3, n4, f, d, dd, tt, ts, ok";

class HeldLines : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<TestDatabase>(TestDatabase::create(TestDatabase::Engine::Server, false));
        std::string tables;
        for (const char* table : {"HELD", "ALONE"})
            tables += std::string("create table ") + table +
                      " (n integer not null, t varchar(8) character set BIG_5, c char(3), o varchar(4) character set OCTETS,"
                      " u varchar(3) character set UTF8, s smallint, i integer, b bigint, n2 numeric(4,2),"
                      " n3 numeric(9,3), n4 numeric(18,4), f float, d double precision, dd date, tt time,"
                      " ts timestamp, ok boolean);\n";
        db_->run(tables);
        void* library = dlopen(DBXFB_PATH, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        auto getDriver = reinterpret_cast<GetDriverFunc>(dlsym(library, "getSQLDriverINTERBASE"));
        ASSERT_NE(getDriver, nullptr);
        bool failed = true;
        driver_.reset(getDriver("libfbclient.so.2", "", &failed));
        ASSERT_NE(driver_, nullptr);
    }
    static void TearDownTestSuite() {
        driver_.reset();
        db_.reset();
    }
    void SetUp() override { emptyTables(); }
    static void emptyTables() { db_->run("delete from HELD; delete from ALONE;"); }

    static std::unique_ptr<Connection> connect() {
        auto connection = driver_->createConnection();
        connection->connect(db_->location(), db_->user(), db_->password(), {});
        return connection;
    }

    static std::vector<Row> rows(Connection& c, const std::string& table) {
        auto statement = c.prepare(std::string("select ") + kColumns + " from " + table + " order by n");
        auto cursor = statement->open({});
        std::vector<Row> all;
        while (cursor->fetch()) {
            Row row;
            for (int i = 0; i < 17; ++i) row.push_back(cursor->value(i));
            all.push_back(std::move(row));
        }
        return all;
    }

    static std::int64_t count(Connection& c, const std::string& table, const std::string& where = "") {
        auto statement = c.prepare("select count(*) from " + table + where);
        auto cursor = statement->open({});
        cursor->fetch();
        return std::get<std::int64_t>(cursor->value(0));
    }

    // What running line alone, outside any started transaction, fails with.
    static std::string refusalAlone(const std::string& sql, const Row& line) {
        auto c = connect();
        try {
            c->prepare(sql)->execute(line);
        } catch (const DriverError& e) {
            return e.message;
        }
        return "(stored)";
    }

    static inline std::unique_ptr<TestDatabase> db_;
    static inline std::unique_ptr<Driver> driver_;
};

std::string insertInto(const std::string& table) {
    return "insert into " + table + " (" + kColumns + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

// Line n of a mix of values that the server converts: texts for numbers and dates, decimals
// finer than their column, NULLs, Big5 beyond the common range, every type in turn.
Row line(int n) {
    const std::string big5[] = {"\xBE\x50\xB3\x66", "\xA1\x80\xF9\xFE", "AB", ""};
    const Value nothing = std::monostate{};
    return {
        std::int32_t{n},
        n % 5 == 4 ? nothing : Value(big5[n % 4]),
        n % 3 == 0 ? Value(std::string("x")) : Value(std::int32_t{n}),
        std::string("\x01\xFF", 2),
        n % 2 ? Value(std::string("\xE7\x94\xB2")) : nothing,
        n % 2 ? Value(std::int16_t(-n)) : Value(std::string("12")),
        std::int64_t{n} * 1000,
        n % 2 ? Value(std::int64_t{1} << 40) : Value(Decimal{-123456789, 3}),
        Decimal{12345 + n, 3},          // rounds to two places
        n % 2 ? Value(2.0005) : Value(std::string("-7.25")),
        Decimal{n, 6},
        1.0 / (n + 3),
        n % 4 ? Value(std::string("12.5e3")) : Value(1.0 / (n + 7)),
        std::string("2024-03-") + std::to_string(10 + n % 18),
        std::string("13:45:") + std::to_string(10 + n),
        n % 3 ? Value(std::string("2024-03-05 13:45:10")) : nothing,
        std::string(n % 2 ? "true" : "false"),
    };
}

TEST_F(HeldLines, LandExactlyAsLinesRunOneByOne) {
    // Twenty lines: two blocks' worth and some left for the commit. The second statement has a
    // question mark in a literal and in comments, and a doubled quote.
    const struct {
        const char* name;
        std::string held, alone;
        std::size_t params;
    } statements[] = {
        {"every type", insertInto("HELD"), insertInto("ALONE"), 17},
        {"marks in a literal and comments",
         "insert into HELD (n, t, o) /* ? */ values (?, ?, 'a?''b') -- ?\r\n",
         "insert into ALONE (n, t, o) /* ? */ values (?, ?, 'a?''b') -- ?\r\n", 2},
    };
    for (const auto& statement : statements) {
        SCOPED_TRACE(statement.name);
        emptyTables();
        auto held = connect();
        auto alone = connect();
        held->startTransaction({});
        auto insertHeld = held->prepare(statement.held);
        auto insertAlone = alone->prepare(statement.alone);
        for (int n = 0; n < 20; ++n) {
            Row values = line(n);
            values.resize(statement.params);
            insertHeld->execute(values);
            insertAlone->execute(values);
        }
        // Lines one by one would land the same: the blocks must really have gone.
        EXPECT_EQ(count(*held, "MON$STATEMENTS",
                        " where MON$ATTACHMENT_ID = CURRENT_CONNECTION and MON$SQL_TEXT starting with 'EXECUTE BLOCK'"),
                  1);
        held->commit({});
        const auto stored = rows(*alone, "ALONE");
        ASSERT_EQ(stored.size(), 20u);
        EXPECT_EQ(rows(*alone, "HELD"), stored);
    }
}

TEST_F(HeldLines, ARefusedLineFailsWithItsOwnErrorAndTheTransactionCanOnlyBeRolledBack) {
    // A refusal inside a block of lines (as the values arrive, or as the row is stored), or in the
    // lines still held at the commit.
    const struct {
        const char* name;
        int lines, refused;
        std::size_t column;
        Value bad;
        const char* words;
    } cases[] = {
        {"a NULL where none is taken, inside a block", 8, 4, 0, std::monostate{}, "validation error"},
        {"too long, inside the second block", 16, 11, 1, std::string(17, 'T'), "string right truncation"},
        {"malformed Big5, sent by the commit", 3, 2, 1, std::string("\xA4"), "Malformed string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row bad = line(c.refused);
        bad[c.column] = c.bad;
        const std::string expected = refusalAlone(insertInto("HELD"), bad);
        ASSERT_NE(expected.find(c.words), std::string::npos) << expected;

        auto held = connect();
        held->startTransaction({});
        auto insert = held->prepare(insertInto("HELD"));
        std::string failure;
        try {
            for (int n = 0; n < c.lines; ++n) insert->execute(n == c.refused ? bad : line(n));
            held->commit({});
        } catch (const DriverError& e) {
            failure = e.message;
        }
        EXPECT_EQ(failure, expected);
        // The lines after the refused one were reported run, but never were: no commit.
        EXPECT_TRUE(held->inTransaction());
        try {
            held->commit({});
            ADD_FAILURE() << "committed after a refused line";
        } catch (const DriverError& e) {
            EXPECT_EQ(e.message, expected);
        }
        EXPECT_TRUE(held->inTransaction());
        held->rollback({});
        EXPECT_EQ(count(*connect(), "HELD"), 0);

        // The connection goes on as new.
        held->startTransaction({});
        held->prepare(insertInto("HELD"))->execute(line(1));
        held->commit({});
        EXPECT_EQ(count(*connect(), "HELD"), 1);
        emptyTables();
    }
}

TEST_F(HeldLines, WhateverTheConnectionDoesNextFindsTheHeldLinesRun) {
    auto held = connect();
    held->startTransaction({});
    auto insert = held->prepare(insertInto("HELD"));
    for (int n = 0; n < 3; ++n) insert->execute(line(n));
    EXPECT_EQ(count(*held, "HELD"), 3);  // a select of the same connection

    // Two inserts in turn, as a header and its lines: neither's lines are lost to the other's.
    auto other = held->prepare(insertInto("ALONE"));
    for (int n = 3; n < 8; ++n) {
        insert->execute(line(n));
        other->execute(line(n));
    }
    // A statement that goes while its lines are held: they are run all the same.
    insert.reset();
    held->commit({});
    auto reader = connect();
    EXPECT_EQ(count(*reader, "HELD"), 8);
    EXPECT_EQ(count(*reader, "ALONE"), 5);

    // A rollback drops what is held.
    held->startTransaction({});
    held->prepare(insertInto("HELD"))->execute(line(9));
    held->rollback({});
    held->startTransaction({});
    held->commit({});
    EXPECT_EQ(count(*reader, "HELD"), 8);
}

}  // namespace
