// A press of "確定轉出" as the operator makes it, against the private server: the bill copied to
// every listed unit, each unit's earlier copy replaced all at once, and what the window shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <set>
#include <tuple>
#include <utility>

#include "support/TestDatabase.h"

#include "OperatorFixture.h"

namespace {

using namespace operatortest;
using formstest::utf8;

class Transfer : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        if (IsSkipped()) return;
        addBill();
    }
    void addBill() {
        insert("SAL_MASTER", fullHeader());  // B1 of customer C001, TOTAL_AMT 5
        for (int item = 1; item <= 3; ++item) insert("SAL_SUB", fullLine(item));  // QTY 3 each
    }
    // B1-甲, B1-乙 and B1-丙 addressed to 舊甲, 舊乙 and 舊丙, one line each.
    void addEarlierCopiesOfThreeUnits() {
        for (const char* target : {"B1-甲", "B1-乙", "B1-丙"})
            addEarlierCopy(target, std::string("舊").append(target + 3).c_str(), 1);
    }
    void addThreeUnits() {
        addUnit("甲", "台北市", "50");
        addUnit("乙", "新竹市", "30");
        addUnit("丙", "台中市", "20");
    }
    // The operator starts the program without a bill, looks up B1 and transfers it.
    std::vector<formstest::SeenBox> transferB1() {
        start();
        lookUp("B1");
        return transfer();
    }
    static bool hourGlass() { return QApplication::overrideCursor() != nullptr; }
};

TEST_F(Transfer, EveryUnitGetsItsScaledCopyTheListIsTickedAndCompletionIsReported) {
    addThreeUnits();
    start({"B1"});  // looked up as the window opens
    ASSERT_EQ(items().size(), 3u);
    const auto boxes = transfer();

    const struct {
        const char* target;
        const char* address;
        double totalAmt;  // 5 scaled, rounded half to even
        double qty;       // 3 scaled, not rounded
    } units[] = {{"B1-甲", "台北市", 2, 1.5}, {"B1-乙", "新竹市", 2, 0.9}, {"B1-丙", "台中市", 1, 0.6}};
    for (const auto& unit : units) {
        SCOPED_TRACE(unit.target);
        const auto headers = read("ADMINISTER_MASTER", big5(unit.target));
        ASSERT_EQ(headers.size(), 1u);
        EXPECT_EQ(headers[0].at("REC_ADD"), text(unit.address));
        EXPECT_EQ(headers[0].at("SOURCEID"), text("B1"));
        EXPECT_EQ(headers[0].at("TOTAL_AMT"), rtl::Variant(unit.totalAmt));
        const auto lines = read("ADMINISTER_SUB", big5(unit.target));
        ASSERT_EQ(lines.size(), 3u);
        for (const Row& line : lines) EXPECT_DOUBLE_EQ(std::get<double>(line.at("QTY")), unit.qty);
    }
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(form_->Animate1->Visible());
    EXPECT_FALSE(form_->Animate1->Active());
    EXPECT_FALSE(hourGlass());
    EXPECT_FALSE(form_->SQLConnection2->InTransaction());
    // The Transfer context holds the last unit.
    EXPECT_EQ(DeliveryReceiver, big5("丙"));
    EXPECT_EQ(DeliveryAddress, big5("台中市"));
    EXPECT_EQ(DeliveryPercent, 20);
    EXPECT_EQ(DeliveryBillId, big5("B1-丙"));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].text, utf8("匯出完成"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_FALSE(form_->Visible());  // started with a bill: closed once the box was confirmed
}

TEST_F(Transfer, TheCommandLineArgumentDecidesWhetherTheWindowClosesAfterwards) {
    addThreeUnits();
    const struct {
        std::vector<std::string> args;
        const char* typed;  // the bill the operator transfers
        bool closes;
    } cases[] = {
        {{}, "B1", false},
        {{"   "}, "B1", false},  // blanks are no bill
        {{"B1"}, "B9", true},    // a bill typed over the argument does not change it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no argument" : "'" + c.args[0] + "'");
        start(c.args);
        if (form_->bsSkinButton1->Enabled()) lookUp("B1");
        form_->bsSkinEdit1->SetText(c.typed);
        ASSERT_EQ(transfer().size(), 1u);
        EXPECT_EQ(form_->Visible(), !c.closes);
    }
}

TEST_F(Transfer, ATransferAgainReplacesEachCopyAndLeavesOtherBillsAlone) {
    addUnit("甲", "台北市", "50");
    addEarlierCopy("B1-甲", "舊址", 5);
    addEarlierCopy("B9-甲", "別張單", 1);
    start();
    lookUp("B1");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(transfer().size(), 1u);
        EXPECT_EQ(copyOf("B1-甲"), (Copy{{"台北市"}, 3}));
        EXPECT_EQ(copyOf("B9-甲"), (Copy{{"別張單"}, 1}));
    }
}

TEST_F(Transfer, ABillWithoutLinesTicksEveryUnitTouchesNoCopyAndStillReports) {
    insert("SAL_MASTER", with(fullHeader(), {{"MASTERBILLID", "'B2'"}}));
    addThreeUnits();
    addEarlierCopy("B2-甲", "舊址", 2);
    start({"B2"});
    const auto boxes = transfer();
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(copyOf("B2-甲"), (Copy{{"舊址"}, 2}));
    EXPECT_EQ(copyOf("B2-乙"), Copy{});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, utf8("匯出完成"));
    EXPECT_FALSE(form_->SQLConnection2->Connected());  // not even a transaction was started
    EXPECT_FALSE(form_->Visible());
}

TEST_F(Transfer, LinesWithoutAProductIdGiveCopiesOfTheHeaderAlone) {
    db_->run("update SAL_SUB set PROD_ID = '' where MASTERBILLID = 'B1';");
    addUnit("甲", "台北市", "50");
    addEarlierCopy("B1-甲", "舊址", 2);
    ASSERT_EQ(transferB1().size(), 1u);
    EXPECT_EQ(copyOf("B1-甲"), (Copy{{"台北市"}, 0}));
}

TEST_F(Transfer, AnEmptyListDoesNothingAtAll) {
    insert("SAL_MASTER", with(fullHeader(), {{"MASTERBILLID", "'B2'"}, {"CUST_ID", "'C002'"}}));
    start({"B2"});  // a customer without delivery units
    ASSERT_TRUE(items().empty());
    EXPECT_TRUE(transfer().empty());
    EXPECT_FALSE(form_->Animate1->Visible());
    EXPECT_FALSE(form_->SQLConnection2->Connected());
    EXPECT_TRUE(form_->Visible());  // started with a bill, and still open
}

TEST_F(Transfer, AnAnimationThatCannotStartStopsTheTransferBeforeItsFirstUnit) {
    addUnit("甲", "台北市", "50");
    addEarlierCopy("B1-甲", "舊址", 1);
    start();
    lookUp("B1");
    form_->Animate1->SetFileName("/nonexistent/copy.png");
    const auto boxes = transfer();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open AVI.");
    EXPECT_EQ(ticks(), std::vector<bool>{false});
    EXPECT_EQ(copyOf("B1-甲"), (Copy{{"舊址"}, 1}));
    EXPECT_TRUE(form_->Visible());
}

// A unit that fails stops the transfer there: the units before it keep their new copies, the
// failing one its earlier copy, the ones after it are neither ticked nor touched.
TEST_F(Transfer, AFailingUnitKeepsItsEarlierCopyAndStopsTheTransferThere) {
    db_->run(
        "create table FAIL_SWITCH (ON_OFF integer);\n"
        "create exception E_REFUSED 'line refused by the server';\n"
        "set term ^;\n"
        "create trigger REFUSE_B1_YI for ADMINISTER_SUB before insert as begin\n"
        "  if (new.MASTERBILLID = 'B1-乙' and new.PROD_ID = 'P2' and exists (select 1 from FAIL_SWITCH))\n"
        "  then exception E_REFUSED;\n"
        "end^\n"
        "set term ;^");
    const struct {
        const char* name;
        const char* secondUnit;  // receiver, address, share of the second unit
        const char* message;     // part of what the error dialog says
        Copy yi;                 // B1-乙 afterwards
        Copy jia;                // B1-甲 afterwards
        bool retry = false;      // the cause removed, a second press in the same run
    } cases[] = {
        {"a line refused inside the copy", "乙,新竹市,30", "line refused by the server", {{"舊乙"}, 1}, {{"台北市"}, 3},
         true},
        {"a scaled total beyond 32 bits", "乙,新竹市,1E12",
         "TOTAL_AMT: the scaled value 50000000000 is outside the range of a 32-bit integer", {{"舊乙"}, 1},
         {{"台北市"}, 3}},
        {"a share that is no number", "乙,新竹市,1,000", "'1,000' is not a valid floating point value.",
         {{"舊乙"}, 1}, {{"台北市"}, 3}},
        {"a second unit with the first one's receiver", "甲,新竹市,30",
         "The delivery bill B1-甲 was already written by an earlier unit of this transfer", {{"舊乙"}, 1},
         {{"台北市"}, 3}},
        {"a second unit whose receiver differs by trailing blanks, which the server ignores", "甲  ,新竹市,30",
         "The delivery bill B1-甲   was already written by an earlier unit of this transfer", {{"舊乙"}, 1},
         {{"台北市"}, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_->run("delete from CUST_ADMINISTER; delete from ADMINISTER_MASTER; delete from ADMINISTER_SUB;"
                 "delete from FAIL_SWITCH; insert into FAIL_SWITCH values (1);");
        const DeliveryItem second = SplitDeliveryItem(c.secondUnit);
        addUnit("甲", "台北市", "50");
        addUnit(second.receiver, second.address, second.percentText);
        addUnit("丙", "台中市", "20");
        addEarlierCopiesOfThreeUnits();

        const auto boxes = transferB1();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Ostrel");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(utf8(c.message))) << boxes[0].text.toStdString();
        EXPECT_EQ(copyOf("B1-甲"), c.jia);
        EXPECT_EQ(copyOf("B1-乙"), c.yi);
        EXPECT_EQ(copyOf("B1-丙"), (Copy{{"舊丙"}, 1}));
        EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false}));
        EXPECT_TRUE(form_->Animate1->Visible());
        EXPECT_TRUE(form_->Animate1->Active());
        EXPECT_FALSE(hourGlass());
        EXPECT_FALSE(form_->SQLConnection2->InTransaction());
        EXPECT_TRUE(form_->Visible());

        if (!c.retry) continue;
        db_->run("delete from FAIL_SWITCH;");
        const auto again = transfer();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].text, utf8("匯出完成"));
        EXPECT_EQ(copyOf("B1-乙"), (Copy{{"新竹市"}, 3}));
        EXPECT_EQ(copyOf("B1-丙"), (Copy{{"台中市"}, 3}));
        EXPECT_FALSE(form_->Animate1->Visible());
    }
}

// Another program's transaction that has updated, and so locked, the lines of one copy.
class LinesHeldElsewhere {
public:
    explicit LinesHeldElsewhere(const std::string& target) {
        connection_.ConnectionName = "Tanvor";
        connection_.LoadParamsOnConnect = true;
        connection_.StartTransaction(kDesc);
        hold_.SetSQLConnection(&connection_);
        hold_.SQL().Add("update ADMINISTER_SUB set REMARK = 'held' where MASTERBILLID = :ID");
        hold_.ParamByName("ID").SetValue(target);
        hold_.ExecSQL();
    }
    bool held() const { return connection_.InTransaction(); }
    void release(bool commit) { commit ? connection_.Commit(kDesc) : connection_.Rollback(kDesc); }

private:
    static constexpr dbx::TTransactionDesc kDesc{2, 0, dbx::xilREADCOMMITTED, 0};
    dbx::TSQLConnection connection_{nullptr, "Other"};
    dbx::TSQLQuery hold_{nullptr, "Hold"};
};

// Every paint of the list's boxes, with the tick each showed then.
class PaintLog : public QObject {
public:
    explicit PaintLog(std::vector<QCheckBox*> boxes) : boxes_(std::move(boxes)) {
        for (QCheckBox* box : boxes_) box->installEventFilter(this);
    }
    bool painted(std::size_t index, bool ticked) const {
        return std::find(log_.begin(), log_.end(), std::pair(index, ticked)) != log_.end();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (std::size_t i = 0; i < boxes_.size(); ++i)
                if (boxes_[i] == watched) log_.emplace_back(i, boxes_[i]->isChecked());
        return false;
    }

private:
    std::vector<QCheckBox*> boxes_;
    std::vector<std::pair<std::size_t, bool>> log_;
};

// Another connection holds the lines of the second unit's earlier copy, so that unit's delete
// waits on the server. Meanwhile the window shows progress and takes no input; the other
// connection then rolls back (the transfer goes on) or commits (the unit fails on the conflict).
TEST_F(Transfer, WhileTheServerMakesItWaitTheWindowShowsProgressAndTakesNoInput) {
    for (const bool otherCommits : {false, true}) {
        SCOPED_TRACE(otherCommits ? "the other connection commits" : "the other connection rolls back");
        db_->run("delete from CUST_ADMINISTER; delete from ADMINISTER_MASTER; delete from ADMINISTER_SUB;");
        addUnit("甲", "台北市", "50");
        addUnit("乙", "新竹市", "50");
        addEarlierCopy("B1-乙", "舊乙", 2);
        start();
        lookUp("B1");

        LinesHeldElsewhere other(big5("B1-乙"));
        QWidget* window = form_->window()->window();
        auto at = [&](forms::TControl* control) {
            return control->widget()->mapTo(window, control->widget()->rect().center());
        };
        const QPoint secondPress = at(form_->bsSkinButton2);
        const QPoint firstBox = boxWidgets()[0]->mapTo(window, QPoint(8, boxWidgets()[0]->height() / 2));
        PaintLog paints(boxWidgets());
        std::set<int> frames;
        bool tickShownBeforeTheWait = false, hourGlassWhileWaiting = false, windowClosed = true;
        std::string secondThread;
        QElapsedTimer waiting;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!ticks()[1] || !other.held()) return;
            if (!waiting.isValid()) {
                waiting.start();
                tickShownBeforeTheWait = paints.painted(1, true);
                // What the operator tries meanwhile: a second press, unticking a box, typing a
                // bill number, closing the window.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, secondPress);
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, firstBox);
                form_->bsSkinEdit1->widget()->setFocus();
                QTest::keyClick(window->windowHandle(), Qt::Key_9);
                windowClosed = window->windowHandle()->close();
            }
            frames.insert(form_->Animate1->CurrentFrame());
            hourGlassWhileWaiting = hourGlass();
            // Released only once the delete is seen waiting, so that a commit meets it there.
            if (waiting.elapsed() < 600 || running("delete from ADMINISTER_SUB") == 0) return;
            try {
                form_->SQLConnection2->StartTransaction({1, 0, dbx::xilREADCOMMITTED, 0});
            } catch (const rtl::Exception& e) {
                secondThread = e.message();
            }
            other.release(otherCommits);
        });
        watcher.start(20);
        const auto boxes = transfer();

        EXPECT_TRUE(waiting.isValid()) << "the second unit never waited";
        EXPECT_GE(frames.size(), 5u) << "the animation stood still while the server made the transfer wait";
        EXPECT_TRUE(tickShownBeforeTheWait);
        EXPECT_TRUE(hourGlassWhileWaiting);
        EXPECT_FALSE(hourGlass());
        EXPECT_EQ(secondThread, "SQLConnection2: in use by another thread");
        EXPECT_FALSE(windowClosed);
        EXPECT_TRUE(form_->Visible());
        EXPECT_EQ(ticks(), (std::vector<bool>{true, true}));
        EXPECT_EQ(form_->bsSkinEdit1->Text(), "B1");
        ASSERT_EQ(boxes.size(), 1u);  // one press, one outcome
        if (otherCommits) {
            EXPECT_TRUE(boxes[0].text.contains("update conflicts with concurrent update")) << boxes[0].text.toStdString();
            EXPECT_EQ(copyOf("B1-乙"), (Copy{{"舊乙"}, 2}));
            EXPECT_TRUE(form_->Animate1->Active());
        } else {
            EXPECT_EQ(boxes[0].text, utf8("匯出完成"));
            EXPECT_EQ(copyOf("B1-乙"), (Copy{{"新竹市"}, 3}));
        }
        EXPECT_FALSE(form_->SQLConnection2->InTransaction());
    }
}

// The server goes while a unit waits on it: the operator is told, the program goes on and
// closes as usual, and once the server is back no copy is found half-written.
TEST_F(Transfer, AServerStoppedDuringATransferIsReportedAndHalfWritesNothing) {
    testsupport::PrivateServer server;
    db_ = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::create(server));
    testsupport::writeProfile(testsupport::standardProfile(*db_));
    addBill();
    addUnit("甲", "台北市", "50");
    addUnit("乙", "新竹市", "30");
    addUnit("丙", "台中市", "20");
    addEarlierCopiesOfThreeUnits();
    start();
    lookUp("B1");

    auto other = std::make_unique<LinesHeldElsewhere>(big5("B1-乙"));
    QElapsedTimer waiting;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!ticks()[1]) return;
        if (!waiting.isValid()) waiting.start();
        if (waiting.elapsed() < 200) return;
        watcher.stop();
        server.stop();
    });
    watcher.start(20);
    const auto boxes = transfer();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.startsWith("SQL Server Error: ")) << boxes[0].text.toStdString();
    EXPECT_TRUE(ticks()[1]);
    EXPECT_TRUE(form_->Visible());
    EXPECT_FALSE(hourGlass());
    form_->Close();
    EXPECT_FALSE(form_->Visible());
    form_.reset();
    other.reset();

    // A server going down may end the other program's transaction before this one's, so the
    // waiting unit may have got through: each copy is the earlier one or the new one, whole.
    server.start();
    start();
    EXPECT_EQ(copyOf("B1-甲"), (Copy{{"台北市"}, 3}));
    for (const auto& [target, earlier, written] :
         {std::tuple("B1-乙", Copy{{"舊乙"}, 1}, Copy{{"新竹市"}, 3}), std::tuple("B1-丙", Copy{{"舊丙"}, 1}, Copy{{"台中市"}, 3})}) {
        const Copy copy = copyOf(target);
        EXPECT_TRUE(copy == earlier || copy == written) << target << ": " << testing::PrintToString(copy);
    }
}

// Two programs transferring one bill at the same moment. A barrier in the database holds a
// program inside its first unit's transaction, once it has inserted the header, until the other
// has had time to get there too; neither may double a unit's copy or lose one.
TEST_F(Transfer, TwoProgramsTransferringOneBillAtOnceLeaveOneCopyPerUnit) {
    addUnit("甲", "台北市", "50");
    addUnit("乙", "新竹市", "50");
    db_->run(
        "create table BARRIER_ARRIVED (WHO integer);\n"
        "create table BARRIER_OPEN (X integer);\n"
        "set term ^;\n"
        "create trigger BARRIER for ADMINISTER_MASTER before insert as begin\n"
        "  in autonomous transaction do insert into BARRIER_ARRIVED values (current_connection);\n"
        "  while (not exists (select 1 from BARRIER_OPEN)) do begin end\n"
        "end^\n"
        "set term ;^");
    auto arrivals = [&] { return count("select count(*) from BARRIER_ARRIVED"); };
    // Whatever happens here, the programs are let go in the end.
    bool opened = false;
    auto open = [&] {
        if (!std::exchange(opened, true)) db_->run("insert into BARRIER_OPEN values (1);");
    };
    struct OpenAtTheEnd {
        std::function<void()> open;
        ~OpenAtTheEnd() { open(); }
    } openAtTheEnd{open};

    testsupport::ChildProcess first({PRESS_TRANSFER_PATH, "B1"});
    testsupport::ChildProcess second({PRESS_TRANSFER_PATH, "B1"});
    // Both inside their first unit at once: both at the barrier, or one there and the other
    // waiting to lock the bill.
    for (int waited = 0; waited < 600; ++waited) {
        const int inside = arrivals();
        if (inside == 2 || (inside == 1 && running("with lock") == 1)) break;
        QTest::qWait(100);
    }
    open();
    for (auto* program : {&first, &second}) {
        const std::string said = program->wait().second;
        const bool completed = said.find("Information: 匯出完成") != std::string::npos;
        const bool conflicted = said.find("update conflicts with concurrent update") != std::string::npos;
        EXPECT_TRUE(completed || conflicted) << said;
    }
    EXPECT_EQ(copyOf("B1-甲"), (Copy{{"台北市"}, 3}));
    EXPECT_EQ(copyOf("B1-乙"), (Copy{{"新竹市"}, 3}));
}

}  // namespace
