// The Firebird driver library, loaded the way the data layer loads it, against the embedded
// engine on a database file of its own.
#include "driver/DriverApi.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace dbxdrv {
// Exercises the driver through its own interface: connections, statements, cursors, transactions
// and the text of DriverError. DriverTest creates one database with isql-fb and one driver for the
// suite, and the tests share both, so many mark their rows with a bill_no prefix of their own and
// count by it. Questions of visibility and locking are settled between two connections side by
// side, and SilentServer plays a server that accepts but gives no answer. PrintTo sits in the
// namespace of Decimal because googletest finds it by argument lookup; it prints 1234.56 as
// 123456e-2.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.digits << "e-" << d.scale; }
}  // namespace dbxdrv

namespace {

using namespace dbxdrv;
namespace fs = std::filesystem;

// Makes one shell word of the text. Nothing can be escaped inside single quotes, so a quote closes
// the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Makes an SQL literal, where a quote is written twice: it's becomes 'it''s'.
std::string sqlQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// Eight bytes that form four characters of two bytes, so the first four bytes are two whole
// characters.
const std::string Big5Bytes = "\xBE\x50\xB3\x66\xB0\x74\xB0\x65";

// A server that takes connections and never answers: a listening socket that nobody reads. With
// hangUp, it takes one connection and closes it at once instead.
class SilentServer {
public:
    // Binds to port 0, which lets the system choose a free port, and asks for the number
    // afterwards. The thread starts last, when the socket listens and the members it uses are
    // ready.
    explicit SilentServer(bool hangUp = false) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: getsockname comes after bind and overwrites the address with the port
        // that was really given, which is read below.
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket_, 16) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        port_ = ntohs(address.sin_port);
        accepter_ = std::thread([this, hangUp] { accept(hangUp); });
    }
    // Stops and joins the thread before it closes the sockets, so the thread can't poll a
    // descriptor that is already closed. After the join client_ can be read without a lock.
    ~SilentServer() {
        stop_ = true;
        accepter_.join();
        if (client_ >= 0)
            ::close(client_);
        ::close(socket_);
    }
    // The path exists nowhere and need not, since nobody reads what the client sends.
    std::string location() const { return "127.0.0.1/" + std::to_string(port_) + ":/srv/sales.fdb"; }
    // Returns once a client has connected, and so waits for an answer that never comes.
    void waitForClient() const { connected_.wait(); }

private:
    // Takes one client and ends. The member has the name of the system call, which is why that one
    // is called with a leading ::.
    void accept(bool hangUp) {
        pollfd listening{socket_, POLLIN, 0};
        while (!stop_) {
            // Waits 50 ms at a time instead of blocking in accept, so that stop_ is noticed soon
            // even when no client comes.
            if (poll(&listening, 1, 50) <= 0)
                continue;
            client_ = ::accept(socket_, nullptr, nullptr);
            if (hangUp) {
                ::close(client_);
                // Marks the connection as closed, or the destructor would close the same
                // descriptor number a second time.
                client_ = -1;
            }
            // A promise takes its value once; the return that follows keeps the loop from setting
            // it again.
            connectedPromise_.set_value();
            return;
        }
    }

    int socket_;
    int port_ = 0;
    // Stays open in the silent case until the server object goes. That is what makes the client
    // wait for an answer instead of seeing a hang-up.
    int client_ = -1;
    // Written by the destroying thread while the accepting thread reads it, hence atomic.
    std::atomic<bool> stop_ = false;
    std::promise<void> connectedPromise_;
    // Initialised from connectedPromise_ and so has to be declared after it. A shared future
    // allows repeated waits, also from a const method.
    std::shared_future<void> connected_ = connectedPromise_.get_future().share();
    std::thread accepter_;
};

class DriverTest : public ::testing::Test {
protected:
    // Runs once for the suite. The order is binding: folder, locale and lock setting come first,
    // because isql-fb inherits the environment and the client library reads the locale at its
    // first attachment.
    static void SetUpTestSuite() {
        // mkdtemp replaces the six X in place with a unique ending, so it needs a string it may
        // write to. Two runs at the same time therefore get different folders.
        std::string pattern = (fs::temp_directory_path() / "dbxfb-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "lock");
        // The program runs in the user's locale, as its application object sets it, and the client
        // library settles the character set of file names at its first attachment (in "C" it
        // refuses a path with any other character).
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        // The engine's lock files go here; the default folder is not writable for everyone.
        setenv("FIREBIRD_LOCK", (dir_ / "lock").c_str(), 1);
        database_ = (dir_ / "test.fdb").string();
        // The ASSERT lines in runIsql only leave runIsql. The macro around the call is what ends
        // the set-up when the script fails. The columns are picked for the tests: customer has a
        // character set of its own, and the key of pairs names its columns in another order than
        // the table.
        ASSERT_NO_FATAL_FAILURE(runIsql("create database " + sqlQuoted(database_) + " default character set NONE;\n"
                "create table bills (bill_no varchar(10) not null primary key, customer varchar(20) character set BIG_5,"
                " amount double precision, qty integer, price numeric(12,2), note varchar(20), code char(6),"
                " bill_day date, stamped timestamp, memo blob sub_type text);\n"
                "create table pairs (a integer not null, b varchar(5) not null, c integer,"
                " constraint pk_pairs primary key (b, a));\n"
                "create table nokey (x integer);\n"
                "commit;\n"));
        // The handle is not closed, since driver_ and getDriver_ point into this library for as
        // long as the tests run.
        void* library = dlopen(DBXFB_PATH, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        getDriver_ = reinterpret_cast<GetDriverFunc>(dlsym(library, "getSQLDriverINTERBASE"));
        ASSERT_NE(getDriver_, nullptr);
        // Starts as true, so a driver function that doesn't write the flag is noticed.
        bool failed = true;
        driver_ = getDriver_("libfbclient.so.2", "", &failed);
        ASSERT_FALSE(failed);
        ASSERT_NE(driver_, nullptr);
    }

    // The driver goes before the folder with the database. If the set-up stopped early, driver_ is
    // null and the delete does nothing.
    static void TearDownTestSuite() {
        delete driver_;
        driver_ = nullptr;
        fs::remove_all(dir_);
    }

    // Runs a script through isql-fb. With -b it stops at the first error and ends with a non-zero
    // status, which fails the assertion below. Its error output is merged into the text shown
    // then.
    static void runIsql(const std::string& sql) {
        const fs::path script = dir_ / "script.sql";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before isql-fb reads it.
        std::ofstream(script) << sql;
        const std::string command = "isql-fb -q -b -i " + shellQuoted(script.string()) + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char chunk[256];
        // Reads to the end before pclose; otherwise a long output could fill the pipe and the
        // program would not end normally.
        while (std::fgets(chunk, sizeof chunk, pipe))
            output += chunk;
        ASSERT_EQ(pclose(pipe), 0) << output;
    }

    // A bare path without a host is opened by the embedded engine. The caller owns the connection,
    // and dropping it closes the attachment.
    static std::unique_ptr<Connection> connect(const ConnectionOptions& options = {}) {
        auto connection = driver_->createConnection();
        connection->connect(database_, "SYSDBA", "", options);
        return connection;
    }

    // The statement lives for this line only. Outside a started transaction its work is committed
    // at once, so other connections see it straight away.
    static void run(Connection& c, const std::string& sql, const std::vector<Value>& params = {}) {
        c.prepare(sql)->execute(params);
    }

    // The first column of the first row.
    static Value queryValue(Connection& c, const std::string& sql, const std::vector<Value>& params = {}) {
        // Declared before the cursor, which is thus destroyed first.
        auto statement = c.prepare(sql);
        auto cursor = statement->open(params);
        // Throws because the fatal googletest macros need a function without a return value.
        if (!cursor->fetch())
            throw std::runtime_error("no row: " + sql);
        return cursor->value(0);
    }

    // Counts by prefix, so a test must choose one that no row of another test starts with: "AUTO"
    // takes in AUTO1 and AUTO3. The server delivers count(*) as a 64-bit integer, and std::get
    // throws for another type.
    static std::int64_t countBills(Connection& c, const std::string& prefix) {
        return std::get<std::int64_t>(queryValue(c, "select count(*) from bills where bill_no starting with ?", {prefix}));
    }

    static inline fs::path dir_;
    static inline std::string database_;
    static inline GetDriverFunc getDriver_ = nullptr;
    // Created by the library's function and deleted in TearDownTestSuite.
    static inline Driver* driver_ = nullptr;
};

TEST_F(DriverTest, ClientLoadFailureIsReported) {
    // A file that is not there, and a library without the client's entry point.
    for (const char* vendorLib : {"/nonexistent/libfbclient.so.2", "libm.so.6"}) {
        // Set to the opposite of what is expected, so the driver must write the flag itself.
        bool failed = false;
        EXPECT_EQ(getDriver_(vendorLib, "", &failed), nullptr) << vendorLib;
        EXPECT_TRUE(failed) << vendorLib;
    }
}

TEST_F(DriverTest, MissingDatabaseGivesTheServersMessage) {
    const std::string missing = (dir_ / "missing.fdb").string();
    auto connection = driver_->createConnection();
    try {
        connection->connect(missing, "SYSDBA", "pw-never-shown", {});
        FAIL() << "connected to a missing database";
    } catch (const DriverError& e) {
        // The code that goes with messages from the server in these tests. Conditions the driver
        // detects itself carry codes of their own, such as ErrInvalidParam.
        EXPECT_EQ(e.code, NoDriverError);
        EXPECT_NE(e.message.find(missing), std::string::npos) << e.message;
        EXPECT_NE(e.message.find('\n'), std::string::npos) << "every status line: " << e.message;
        EXPECT_EQ(e.message.find("pw-never-shown"), std::string::npos);
    }
    // After a failed connect the object can still be used, but a statement on it is refused with
    // an error.
    EXPECT_THROW(connection->prepare("select 1 from rdb$database"), DriverError);
}

TEST_F(DriverTest, ATermSignalStillEndsAProgramOnTheEmbeddedEngine) {
    // This style starts the test program anew for the child process. A plain fork would copy just
    // the calling thread and lose those the engine and client library run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The connection is made inside the child, so the signal meets a process with the engine
    // loaded. Surviving it leads to exit code 0 after ten seconds, which is not the expected end.
    EXPECT_EXIT(
        {
            auto c = connect();
            c->prepare("select 1 from rdb$database");
            kill(getpid(), SIGTERM);
            sleep(10);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// Before, the client library took both signals over inside the first attach and swallowed them:
// against a silent server the program could not be ended for minutes.
TEST_F(DriverTest, ASignalEndsTheProgramWhileItWaitsForASilentServer) {
    // googletest restores its flags after each test, so the style has to be set again here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGINT}) {
        // The attach runs once on the main thread and once on another, as signal handling must not
        // depend on which thread is waiting. With two signals that makes four children.
        for (bool onWorker : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (onWorker ? ", attach on a worker thread" : ""));
            EXPECT_EXIT(
                {
                    SilentServer server;
                    // Sent while the attach waits for the server's answer.
                    std::thread([sig, &server] {
                        server.waitForClient();
                        // The client has connected by now; the pause gives it time to get from
                        // connecting to waiting for the answer.
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        kill(getpid(), sig);
                    }).detach();
                    const auto attach = [&] {
                        // An attach that returns, with or without an error, goes on to _Exit(0).
                        // The child then ends by itself and the expectation fails.
                        try {
                            driver_->createConnection()->connect(server.location(), "SYSDBA", "", {});
                        } catch (const DriverError&) {
                        }
                    };
                    onWorker ? std::thread(attach).join() : attach();
                    std::_Exit(0);
                },
                testing::KilledBySignal(sig), "");
        }
    }
}

TEST_F(DriverTest, ASilentServerIsGivenUpAfterThirtySeconds) {
    // Declared before the connection and so destroyed after it, which keeps the socket open for
    // the whole wait.
    SilentServer server;
    auto connection = driver_->createConnection();
    // The steady clock isn't moved by a change of the system time, so the difference is the time
    // really waited.
    const auto began = std::chrono::steady_clock::now();
    try {
        connection->connect(server.location(), "SYSDBA", "", {});
        FAIL() << "connected to a server that never answers";
    } catch (const DriverError& e) {
        const auto waited = std::chrono::steady_clock::now() - began;
        // The bounds leave a second below the thirty and fifteen above, for rounding and for a
        // busy machine.
        EXPECT_GE(waited, std::chrono::seconds(29));
        EXPECT_LT(waited, std::chrono::seconds(45));
        EXPECT_EQ(e.message, "The server of \"" + server.location() + "\" did not answer within 30 seconds");
    }
}

TEST_F(DriverTest, AServerThatHangsUpAtOnceIsNotTakenForASilentOne) {
    // The flag makes the server close the connection right after it is accepted. The message must
    // then be the client library's, not the one about 30 seconds without an answer.
    SilentServer server(true);
    auto connection = driver_->createConnection();
    try {
        connection->connect(server.location(), "SYSDBA", "", {});
        FAIL() << "connected to a server that hung up";
    } catch (const DriverError& e) {
        EXPECT_EQ(e.message, "connection rejected by remote interface");
    }
}

// The client library crashed on such a path (and over TCP, the server did). A path on a server is
// the server's business and goes there as it is.
TEST_F(DriverTest, ALocalPathThroughASymlinkLoopFailsToOpenInsteadOfCrashing) {
    // The links name each other, so following them has no end. Targets without a folder are
    // resolved next to the link itself; loop-dir and the last link point at themselves.
    fs::create_symlink("loop-b.fdb", dir_ / "loop-a.fdb");
    fs::create_symlink("loop-a.fdb", dir_ / "loop-b.fdb");
    fs::create_symlink("loop-dir", dir_ / "loop-dir");
    fs::create_symlink("\xE9\x8A\xB7\xE8\xB2\xA8.fdb", dir_ / "\xE9\x8A\xB7\xE8\xB2\xA8.fdb");  // 銷貨, in UTF-8
    const std::string looping = (dir_ / "loop-a.fdb").string();
    // Pairs of the path given and the path the message shows. They differ in the third pair, where
    // a name given in UTF-8 comes back in Big5.
    const std::pair<std::string, std::string> locals[] = {
        {looping, looping},
        {(dir_ / "loop-dir" / "sales.fdb").string(), (dir_ / "loop-dir" / "sales.fdb").string()},
        {(dir_ / "\xE9\x8A\xB7\xE8\xB2\xA8.fdb").string(), (dir_ / "\xBE\x50\xB3\x66.fdb").string()},
    };
    for (const auto& [local, shown] : locals) {
        try {
            driver_->createConnection()->connect(local, "SYSDBA", "", {});
            FAIL() << "opened " << local;
        } catch (const DriverError& e) {
            // The whole text is compared, three lines joined by line breaks, so the failure reads
            // like an ordinary error of opening a file.
            EXPECT_EQ(e.message, "I/O error during \"open\" operation for file \"" + shown +
                                     "\"\n-Error while trying to open file\n-Too many levels of symbolic links");
        }
    }
    // The same looping path in both remote notations. Port 1 should have no server, so the
    // expected error is one of the network; an error about symbolic links would mean the path had
    // been examined locally.
    for (const std::string& remote : {"127.0.0.1/1:" + looping, "inet://127.0.0.1:1/" + looping}) {
        try {
            driver_->createConnection()->connect(remote, "SYSDBA", "", {});
            FAIL() << "opened " << remote;
        } catch (const DriverError& e) {
            EXPECT_NE(e.message.find("Unable to complete network request"), std::string::npos) << e.message;
        }
    }
}

// A path the user wrote in UTF-8 comes back in the program's Big5, a character that Big5 lacks as
// "?"; a key value from the program's own Big5 data stays the bytes it is.
TEST_F(DriverTest, MessagesReadInTheProgramsTextAndQuotedDataStaysAsItIs) {
    try {
        driver_->createConnection()->connect("/nowhere/\xE9\x8A\xB7\xE5\x94\xAE\xE8\xB3\x87\xE6\x96\x99-\xC3\xA9.fdb",
                                             "SYSDBA", "", {});
        FAIL() << "opened a missing database";
    } catch (const DriverError& e) {
        // Only the first line is compared, as it is the one that contains the path. The last
        // character before the extension has no place in Big5 and shows as a question mark.
        EXPECT_EQ(e.message.substr(0, e.message.find('\n')),
                  "I/O error during \"open\" operation for file \"/nowhere/\xBE\x50\xB0\xE2\xB8\xEA\xAE\xC6-?.fdb\"");
    }
    auto c = connect();
    // The first insert has to succeed so that the second meets the key. The Big5 bytes in the key
    // must come back as they are: converting them as if they were UTF-8 would spoil them.
    run(*c, "insert into bills (bill_no) values (?)", {Big5Bytes});
    try {
        run(*c, "insert into bills (bill_no) values (?)", {Big5Bytes});
        FAIL() << "a key taken twice";
    } catch (const DriverError& e) {
        EXPECT_NE(e.message.find("\n-Problematic key value is (\"BILL_NO\" = '" + Big5Bytes + "')"), std::string::npos)
            << e.message;
    }
}

TEST_F(DriverTest, Big5BytesPassUnchangedWithoutCharset) {
    auto c = connect();
    // The connection names no character set, while the column has BIG_5 as its own. The row is
    // found again by the plain key "BIG5".
    run(*c, "insert into bills (bill_no, customer) values (?, ?)", {std::string("BIG5"), Big5Bytes});
    EXPECT_EQ(queryValue(*c, "select customer from bills where bill_no = ?", {std::string("BIG5")}), Value(Big5Bytes));
}

// A text the server would take unchanged travels in the column's own type, any other as NONE:
// either way the server stores the bytes as they are, or refuses them in the words it always used.
TEST_F(DriverTest, TextsReachTextColumnsUnchangedOrAreRefusedAsBefore) {
    struct Case {
        const char* column;
        std::string given;
        const char* refusal;  // in the server's message; null: stored unchanged
    };
    // Ten times two characters are 20 characters in 40 bytes, exactly the length of customer. One
    // more letter makes 21 and must be refused.
    std::string twentyBig5;
    for (int i = 0; i < 10; ++i) twentyBig5 += Big5Bytes.substr(0, 4);
    // The same limits apply to note, where one byte is one character: 20 fit and 21 do not. The
    // empty text must come back as an empty text and not as NULL.
    const Case cases[] = {
        {"customer", Big5Bytes, nullptr},
        {"customer", twentyBig5, nullptr},              // 40 bytes, the column's whole room
        {"customer", "\xA1\x80\xF9\xFE", nullptr},    // taken by the server, though not common Big5
        {"customer", twentyBig5 + "A", "string right truncation"},
        {"customer", "\xA4", "Malformed string"},      // a lead byte without its trail byte
        {"customer", "", nullptr},
        {"note", std::string(20, 'N'), nullptr},
        {"note", std::string(21, 'N'), "string right truncation"},
    };
    auto c = connect();
    run(*c, "insert into bills (bill_no) values ('TEXTS')");
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.column) + " <- " + std::to_string(t.given.size()) + " bytes");
        const std::string column = t.column;
        // Clears what the case before stored, so a value read back can only come from this update.
        run(*c, "update bills set " + column + " = NULL where bill_no = 'TEXTS'");
        try {
            run(*c, "update bills set " + column + " = ? where bill_no = 'TEXTS'", {t.given});
            // Reaching this line means the server took the text, which is right only for a case
            // without a refusal.
            EXPECT_EQ(t.refusal, nullptr) << "stored";
            EXPECT_EQ(queryValue(*c, "select " + column + " from bills where bill_no = 'TEXTS'"), Value(t.given));
        } catch (const DriverError& e) {
            // Ends the test for a refusal nobody expected, because the search below must not be
            // given a null pointer.
            ASSERT_NE(t.refusal, nullptr) << e.message;
            EXPECT_TRUE(e.message.starts_with("Dynamic SQL Error")) << e.message;
            EXPECT_NE(e.message.find(t.refusal), std::string::npos) << e.message;
        }
    }
}

// Values are sent in the type they are given in and read back in the type of the column. Value
// compares the type as well as the content, so 7 coming back from amount as an integer would fail
// against 7.0.
TEST_F(DriverTest, ParametersKeepTheirOwnTypeAndTheServerConverts) {
    struct Case {
        const char* column;
        Value given;
        Value expected;
    };
    // Decimal holds digits and scale: {123456, 2} is 1234.56. The integer 5 comes back from the
    // price column as {500, 2}, which is 5.00. monostate stands for NULL and is kept apart from
    // the empty string in the last row.
    const Case cases[] = {
        {"amount", std::string("12.5"), 12.5},
        {"amount", std::int32_t{7}, 7.0},
        {"note", std::int32_t{42}, std::string("42")},
        {"qty", std::int16_t{-3}, std::int64_t{-3}},
        {"qty", std::string("19"), std::int64_t{19}},
        {"price", Decimal{123456, 2}, Decimal{123456, 2}},
        {"price", std::int64_t{5}, Decimal{500, 2}},
        {"price", std::string("0.07"), Decimal{7, 2}},
        {"bill_day", std::string("2024-03-05"), std::string("2024-03-05")},
        {"stamped", std::string("2024-03-05 13:45:10"), std::string("2024-03-05 13:45:10")},
        {"memo", std::string("long text"), std::string("long text")},
        {"note", std::monostate{}, std::monostate{}},
        {"note", std::string(), std::string()},
    };
    auto c = connect();
    run(*c, "insert into bills (bill_no) values ('TYPES')");
    for (const Case& t : cases) {
        const std::string column = t.column;
        run(*c, "update bills set " + column + " = ? where bill_no = 'TYPES'", {t.given});
        EXPECT_EQ(queryValue(*c, "select " + column + " from bills where bill_no = 'TYPES'"), t.expected) << column;
    }
}

TEST_F(DriverTest, ColumnsDescribeTheirTypes) {
    auto c = connect();
    // The last column is computed, so it belongs to no table and takes its name from the alias.
    // The sum of an integer and 1 is described as the wider LargeInt.
    auto statement = c->prepare("select bill_no, amount, qty, price, code, bill_day, stamped, memo, qty + 1 as next_qty from bills");
    const auto& columns = statement->columns();
    struct Expected {
        const char* name;
        ColumnType type;
        int size;
        int scale;
    };
    // Size is given for text columns alone and scale for the numeric one: varchar(10) shows 10,
    // and numeric(12,2) shows scale 2. Names are in capitals because the script created them
    // without quotes.
    const Expected expected[] = {
        {"BILL_NO", ColumnType::String, 10, 0},        {"AMOUNT", ColumnType::Float, 0, 0},
        {"QTY", ColumnType::Integer, 0, 0},       {"PRICE", ColumnType::BCD, 0, 2},
        {"CODE", ColumnType::String, 6, 0},       {"BILL_DAY", ColumnType::Date, 0, 0},
        {"STAMPED", ColumnType::DateTime, 0, 0},       {"MEMO", ColumnType::Blob, 0, 0},
        {"NEXT_QTY", ColumnType::LargeInt, 0, 0},
    };
    // Both lists are walked by one index below, so a different length has to stop the test here.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].name);
        EXPECT_EQ(columns[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(columns[i].size, expected[i].size) << expected[i].name;
        EXPECT_EQ(columns[i].scale, expected[i].scale) << expected[i].name;
        // True for the columns before the last, whose relation must be BILLS; the computed one
        // must give an empty string.
        EXPECT_EQ(columns[i].relation, i + 1 < columns.size() ? "BILLS" : "") << expected[i].name;
    }
    EXPECT_EQ(c->prepare("select bill_no from bills where bill_no = ? and qty = ?")->parameterCount(), 2);
}

TEST_F(DriverTest, FixedTextIsTrimmedOnlyWhenAsked) {
    auto setUp = connect();
    run(*setUp, "insert into bills (bill_no, code) values ('TRIM', 'AB')");
    // The option is passed at connect, hence a new connection for each setting. The column is
    // char(6), so 'AB' is filled up with four blanks, which stay unless trimming is on.
    for (bool trim : {false, true}) {
        ConnectionOptions options;
        options.trimChar = trim;
        auto c = connect(options);
        EXPECT_EQ(queryValue(*c, "select code from bills where bill_no = 'TRIM'"), Value(std::string(trim ? "AB" : "AB    ")));
    }
}

TEST_F(DriverTest, BlobSizeLimitsWhatIsRead) {
    auto c = connect();
    const std::string text(3000, 'x');
    run(*c, "insert into bills (bill_no, memo) values ('BLOB', ?)", {text});
    // The limit counts kilobytes: 1 cuts the 3000 characters to 1024, 4 would allow 4096 and so
    // cuts nothing, and -1 sets no limit.
    for (auto [kilobytes, length] : {std::pair{-1, 3000}, std::pair{1, 1024}, std::pair{4, 3000}}) {
        c->setBlobSize(kilobytes);
        const Value memo = queryValue(*c, "select memo from bills where bill_no = 'BLOB'");
        EXPECT_EQ(memo, Value(text.substr(0, static_cast<std::size_t>(length)))) << kilobytes;
    }
}

TEST_F(DriverTest, PrimaryKeyListsColumnsInKeyOrder) {
    auto c = connect();
    // The table lists a before b, but the key was declared as (b, a), and that order is what must
    // come back.
    EXPECT_EQ(c->primaryKey("PAIRS"), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(c->primaryKey("BILLS"), (std::vector<std::string>{"BILL_NO"}));
    EXPECT_TRUE(c->primaryKey("NOKEY").empty());
    // The quotes belong to the name that is looked for. Read as part of a condition, 'A' = 'A'
    // would be true and bring back columns of other tables.
    EXPECT_TRUE(c->primaryKey("X' OR 'A' = 'A").empty());
}

TEST_F(DriverTest, WrongParameterCountIsRefused) {
    auto c = connect();
    auto statement = c->prepare("select bill_no from bills where bill_no = ?");
    // One marker, tried with no value and with two. Both go to the same statement, so a refused
    // call must leave it fit for another.
    for (const std::vector<Value>& params : {std::vector<Value>{}, std::vector<Value>{std::string("a"), 1.0}}) {
        try {
            statement->open(params);
            FAIL() << params.size() << " parameters accepted";
        } catch (const DriverError& e) {
            EXPECT_EQ(e.code, ErrInvalidParam);
            EXPECT_EQ(e.message, "Wrong number of parameters");
        }
    }
}

TEST_F(DriverTest, StatementsOutsideATransactionCommitAtOnce) {
    auto writer = connect();
    // A second attachment sees a row only once it is committed, so its count proves the commit
    // without asking the writer.
    auto reader = connect();
    run(*writer, "insert into bills (bill_no) values ('AUTO1')");
    EXPECT_FALSE(writer->inTransaction());
    EXPECT_EQ(countBills(*reader, "AUTO"), 1);

    // A failing statement leaves nothing behind, and the next one runs in a fresh transaction.
    EXPECT_THROW(run(*writer, "insert into bills (bill_no, qty) values ('AUTO2', 'not a number')"), DriverError);
    // This fails on the key, the statement before it on the conversion of a text. Neither may
    // leave a transaction open that would hold up the insert after them.
    EXPECT_THROW(run(*writer, "insert into bills (bill_no) values ('AUTO1')"), DriverError);
    run(*writer, "insert into bills (bill_no) values ('AUTO3')");
    // AUTO1 and AUTO3 make two; AUTO2 was refused and the second AUTO1 was a duplicate.
    EXPECT_EQ(countBills(*reader, "AUTO"), 2);
}

TEST_F(DriverTest, StartedTransactionIsSeenByOthersOnlyAfterCommit) {
    struct Case {
        const char* prefix;
        bool commit;
        std::int64_t visibleAfter;
    };
    // The same steps with two endings. The prefixes differ so that the row committed in the first
    // round doesn't count in the second.
    for (const Case& t : {Case{"TXC", true, 1}, Case{"TXR", false, 0}}) {
        auto writer = connect();
        auto reader = connect();
        const TransactionDesc desc;
        writer->startTransaction(desc);
        run(*writer, "insert into bills (bill_no) values (?)", {std::string(t.prefix)});
        // The writer sees its own row before the commit, the reader does not. Counting on the
        // reader starts no lasting transaction, so each count takes a new look.
        EXPECT_EQ(countBills(*writer, t.prefix), 1) << t.prefix;
        EXPECT_EQ(countBills(*reader, t.prefix), 0) << t.prefix;
        t.commit ? writer->commit(desc) : writer->rollback(desc);
        EXPECT_FALSE(writer->inTransaction());
        EXPECT_EQ(countBills(*reader, t.prefix), t.visibleAfter) << t.prefix;
    }
}

TEST_F(DriverTest, CommitRetainEndsTheUnitSoTheNextOneCanStart) {
    ConnectionOptions options;
    options.commitRetain = true;
    auto writer = connect(options);
    auto reader = connect();
    writer->startTransaction({});
    run(*writer, "insert into bills (bill_no) values ('RETAIN1')");
    writer->commit({});
    EXPECT_FALSE(writer->inTransaction());
    EXPECT_EQ(countBills(*reader, "RETAIN"), 1);
    // With this option the server's transaction may live on after the commit, but for the caller
    // the unit is over, so a rollback has to be refused.
    EXPECT_THROW(writer->rollback({}), DriverError) << "nothing left to roll back";

    // The next unit is a fresh transaction with its own isolation: a snapshot taken at its start.
    TransactionDesc snapshot;
    snapshot.isolationLevel = RepeatableRead;
    writer->startTransaction(snapshot);
    EXPECT_TRUE(writer->inTransaction());
    run(*writer, "insert into bills (bill_no) values ('RETAIN2')");
    // Runs outside a transaction and is committed at once, while the writer's snapshot is already
    // open.
    run(*reader, "insert into bills (bill_no) values ('RETAIN3')");
    // The two are RETAIN1, committed before the snapshot, and RETAIN2, the writer's own row.
    // RETAIN3 is missing until the writer commits, when the reader counts three.
    EXPECT_EQ(countBills(*writer, "RETAIN"), 2) << "the snapshot must not see a row committed after it began";
    writer->commit(snapshot);
    EXPECT_FALSE(writer->inTransaction());
    EXPECT_EQ(countBills(*reader, "RETAIN"), 3);
}

TEST_F(DriverTest, CursorOutlivingItsTransactionFailsCleanly) {
    // How the transaction a cursor was opened in ends, and whether the cursor may still read
    // right after that (a retaining commit keeps it open until the next start).
    enum class End { Commit, Rollback, CommitRetain };
    struct Case {
        const char* prefix;
        End end;
        bool readsAfterEnd;
    };
    const Case cases[] = {{"OUTC", End::Commit, false}, {"OUTR", End::Rollback, false}, {"OUTK", End::CommitRetain, true}};
    for (const Case& t : cases) {
        const std::string prefix = t.prefix;
        ConnectionOptions options;
        options.commitRetain = t.end == End::CommitRetain;
        auto c = connect(options);
        // Three rows, so that after the first fetch there are still rows to read and a failing
        // fetch can't be mistaken for the end of the data.
        for (const char* n : {"1", "2", "3"})
            run(*c, "insert into bills (bill_no, memo) values (?, ?)", {prefix + n, "memo " + prefix + n});
        c->startTransaction({});
        auto statement = c->prepare("select memo from bills where bill_no starting with ? order by bill_no");
        auto cursor = statement->open({prefix});
        ASSERT_TRUE(cursor->fetch()) << prefix;
        EXPECT_EQ(cursor->value(0), Value("memo " + prefix + "1"));
        // Commit and CommitRetain make the same call; the option set at connect decides between
        // them.
        t.end == End::Rollback ? c->rollback({}) : c->commit({});
        if (t.readsAfterEnd) {
            ASSERT_TRUE(cursor->fetch()) << prefix;
            EXPECT_EQ(cursor->value(0), Value("memo " + prefix + "2"));
        }
        // The next unit starts (ending a retained transaction for real). The cursor's blob is read
        // through its own transaction, which is gone: it must fail, not reach the new one.
        c->startTransaction({});
        // The cursor still stands on a row, but the memo is not held by it: reading the value has
        // to ask the server.
        EXPECT_THROW(cursor->value(0), DriverError) << prefix;
        EXPECT_THROW(cursor->fetch(), DriverError) << prefix;
        // Lets go of the old cursor before the same connection deletes the rows, so the new
        // transaction must be unharmed by its clean-up.
        cursor.reset();
        run(*c, "delete from bills where bill_no starting with ?", {prefix});
        c->commit({});
        EXPECT_EQ(countBills(*c, prefix), 0) << prefix;
    }
}

TEST_F(DriverTest, FailedRollbackStillEndsTheTransaction) {
    // A failed commit keeps the transaction, so that a rollback can follow; a failed rollback
    // must end it, or every later start would hide the real error behind "already active".
    for (bool commitFirst : {false, true}) {
        auto killer = connect();
        // The killer is a separate connection, because the one under test has to lose its
        // attachment without doing anything itself.
        auto c = connect();
        const Value id = queryValue(*c, "select current_connection from rdb$database");
        c->startTransaction({});
        run(*c, "insert into bills (bill_no) values ('LOST')");
        // Deleting the row of an attachment from this monitoring table makes the server end that
        // attachment.
        run(*killer, "delete from mon$attachments where mon$attachment_id = ?", {id});
        // Rollback is tried both directly and after a failed commit. In the second round the
        // commit must leave the transaction active, or the rollback would be refused for lack of
        // one.
        if (commitFirst) {
            EXPECT_THROW(c->commit({}), DriverError);
            EXPECT_TRUE(c->inTransaction());
        }
        EXPECT_THROW(c->rollback({}), DriverError) << commitFirst;
        EXPECT_FALSE(c->inTransaction()) << commitFirst;
        try {
            c->startTransaction({});
            FAIL() << "started a transaction on a lost connection";
        } catch (const DriverError& e) {
            // The new start must get as far as the server and bring back its message.
            // ErrDuplicateTransaction here would mean that the lost transaction was still counted
            // as active.
            EXPECT_EQ(e.code, NoDriverError) << e.message;
            EXPECT_NE(e.message.find("shutdown"), std::string::npos) << e.message;
        }
        EXPECT_EQ(countBills(*killer, "LOST"), 0) << commitFirst;
    }
}

TEST_F(DriverTest, RepeatedWorkLeavesNoHandlesOnTheServer) {
    // Every path that allocates a statement, a cursor or a transaction, the failing ones
    // included. The server's own monitoring tables count what the attachment still holds, so a
    // handle that is only released, never freed or ended, shows up here.
    using Work = void (*)(Connection&);
    const std::pair<const char*, Work> works[] = {
        {"statement outside a transaction", [](Connection& c) {
             run(c, "insert into bills (bill_no, memo) values ('LEAK', 'text')");
             run(c, "delete from bills where bill_no = 'LEAK'");
         }},
        {"cursor read to the end, blob included", [](Connection& c) {
             auto statement = c.prepare("select bill_no, memo from bills");
             auto cursor = statement->open({});
             while (cursor->fetch())
                 cursor->value(1);
         }},
        {"cursor dropped after one row", [](Connection& c) {
             auto statement = c.prepare("select bill_no from bills");
             // The cursor is a temporary and is dropped at the end of this statement, with rows
             // still unread. The statement outlives it by a moment.
             statement->open({})->fetch();
         }},
        {"committed transaction", [](Connection& c) {
             c.startTransaction({});
             run(c, "insert into bills (bill_no) values ('LEAK')");
             run(c, "delete from bills where bill_no = 'LEAK'");
             c.commit({});
         }},
        {"rolled back transaction with a cursor open", [](Connection& c) {
             c.startTransaction({});
             auto statement = c.prepare("select memo from bills");
             auto cursor = statement->open({});
             cursor->fetch();
             // Ends the transaction while the cursor is still open; the cursor and its statement
             // are released only after that.
             c.rollback({});
         }},
        {"refused statements", [](Connection& c) {
             EXPECT_THROW(c.prepare("select nothing from nowhere"), DriverError);
             EXPECT_THROW(run(c, "insert into bills (bill_no, qty) values ('LEAK', 'x')"), DriverError);
             c.startTransaction({});
             EXPECT_THROW(run(c, "insert into bills (bill_no) values (null)"), DriverError);
             c.rollback({});
         }},
    };
    // Counts from outside, so its own statements and transactions don't enter the figures. Each
    // query runs in a transaction of its own, which matters because the monitoring tables show one
    // fixed picture within a transaction.
    auto monitor = connect();
    // Gives the number of statements and the number of transactions the attachment holds on the
    // server at this moment.
    const auto held = [&](const Value& id) {
        return std::pair{
            std::get<std::int64_t>(queryValue(*monitor, "select count(*) from mon$statements where mon$attachment_id = ?", {id})),
            std::get<std::int64_t>(queryValue(*monitor, "select count(*) from mon$transactions where mon$attachment_id = ?", {id}))};
    };
    // The whole list runs with and without the retaining commit, since that option changes when
    // the server's transaction really ends.
    for (bool commitRetain : {false, true}) {
        ConnectionOptions options;
        options.commitRetain = commitRetain;
        auto c = connect(options);
        const Value id = queryValue(*c, "select current_connection from rdb$database");
        for (const auto& [name, work] : works) {
            const std::string what = name + std::string(commitRetain ? ", commit retain" : "");
            try {
                work(*c);  // first round: whatever the attachment keeps for good is there now
                const auto before = held(id);
                // Ten rounds after the first one: a single handle lost in each would raise the
                // count by ten, while what is kept for good leaves it as it was.
                for (int round = 0; round < 10; ++round)
                    work(*c);
                EXPECT_EQ(held(id), before) << what;
            } catch (const DriverError& e) {
                // A handle left behind can hold a lock that a later round then waits for.
                ADD_FAILURE() << what << ": " << e.message;
            }
        }
    }
}

TEST_F(DriverTest, ConnectionClosedMidTransactionRollsBack) {
    auto reader = connect();
    {
        // The writer lives in this block alone and is destroyed with its transaction open. That
        // closing has to undo the insert, so the reader finds nothing.
        auto writer = connect();
        writer->startTransaction({});
        run(*writer, "insert into bills (bill_no) values ('DROPPED')");
    }
    EXPECT_EQ(countBills(*reader, "DROPPED"), 0);
}

TEST_F(DriverTest, IsolationDecidesWhatAStartedTransactionSees) {
    struct Case {
        Isolation isolation;
        const char* prefix;
        std::int64_t seenInside;
    };
    // The row is committed by another connection after the reader's transaction began.
    // ReadCommitted and DirtyRead see it inside the transaction, so 1; RepeatableRead keeps to the
    // picture from its start, so 0.
    for (const Case& t : {Case{ReadCommitted, "ISORC", 1}, Case{RepeatableRead, "ISORR", 0}, Case{DirtyRead, "ISODR", 1}}) {
        auto reader = connect();
        auto writer = connect();
        TransactionDesc desc;
        desc.isolationLevel = t.isolation;
        reader->startTransaction(desc);
        // Shows that the row isn't there yet and makes the transaction read once before the writer
        // acts.
        EXPECT_EQ(countBills(*reader, t.prefix), 0);
        run(*writer, "insert into bills (bill_no) values (?)", {std::string(t.prefix)});
        EXPECT_EQ(countBills(*reader, t.prefix), t.seenInside) << t.prefix;
        reader->commit(desc);
        // Once its transaction has ended the reader sees the row whatever the level was, so a 0
        // above came from the isolation and not from a missing row.
        EXPECT_EQ(countBills(*reader, t.prefix), 1) << t.prefix;
    }
}

TEST_F(DriverTest, NoWaitFailsAtOnceOnALockedRow) {
    auto holder = connect();
    run(*holder, "insert into bills (bill_no) values ('LOCKED')");
    holder->startTransaction({});
    // The change stays uncommitted and holds the row until the rollback at the end.
    run(*holder, "update bills set qty = 1 where bill_no = 'LOCKED'");
    ConnectionOptions options;
    // Necessary here: both connections run on one thread, so an update that waited for the holder
    // would keep the test from ever reaching the rollback that frees the row.
    options.waitOnLocks = false;
    auto other = connect(options);
    try {
        run(*other, "update bills set qty = 2 where bill_no = 'LOCKED'");
        FAIL() << "updated a row another transaction holds";
    } catch (const DriverError& e) {
        EXPECT_EQ(e.code, NoDriverError);
        EXPECT_NE(e.message.find("conflict"), std::string::npos) << e.message;
    }
    holder->rollback({});
}

TEST_F(DriverTest, TransactionMisuseIsRefused) {
    auto c = connect();
    // Both methods have the same signature, so one loop can call them through a pointer to member.
    // The connection is the same one throughout and must stay usable after each refusal.
    for (auto end : {&Connection::commit, &Connection::rollback}) {
        try {
            (c.get()->*end)({});
            FAIL() << "ended a transaction that was never started";
        } catch (const DriverError& e) {
            EXPECT_EQ(e.code, ErrNoTransaction);
            EXPECT_EQ(e.message, "No active transaction");
        }
    }
    c->startTransaction({});
    try {
        c->startTransaction({});
        FAIL() << "started a second transaction";
    } catch (const DriverError& e) {
        // The second start is refused and the first transaction stays active, which is why the
        // rollback below goes through.
        EXPECT_EQ(e.code, ErrDuplicateTransaction);
    }
    c->rollback({});
}

}  // namespace
