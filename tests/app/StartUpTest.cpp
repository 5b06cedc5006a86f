// The program as a user starts it: the main block with its form, the two connections and the
// stored-open header dataset, and how a failure while starting ends it.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "FormsFixture.h"
#include "FrmOstrel.h"
#include "Ostrel.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"
#include "support/TestDatabase.h"

namespace {

using testsupport::TestDatabase;
using formstest::utf8;

// Each test sets up a database and a profile, calls runProgram() once, then judges the run by
// three results: the exit code, whether the main window was ever seen, and the message boxes
// caught on the way.
class StartUp : public ::testing::Test {
protected:
    // Runs the program as its main block does; the window, once shown, is closed at once.
    int runProgram() {
        formstest::startQt();
        formstest::ModalBoxCatcher catcher;
        QTimer closer;
        // runOstrel() does not return until the program has ended, so the window has to be closed
        // from inside its event loop. The timer also ticks while a fatal box is open, when there
        // may be no application object or main form yet, hence the null checks before Visible().
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (forms::Application && forms::Application->MainForm() && forms::Application->MainForm()->Visible()) {
                windowShown_ = true;
                forms::Application->MainForm()->Close();
            }
        });
        closer.start(10);
        char program[] = "Ostrel";
        // One argument and a closing null, as main() receives them: the program name alone, so no
        // bill number is given.
        char* argv[] = {program, nullptr};
        int code = runOstrel(1, argv);
        // The catcher is local to this call, so its boxes are kept in the fixture for the test to
        // read.
        boxes_ = catcher.boxes();
        return code;
    }
    // Stays false when no tick of the closer found the main form visible, which is how a start
    // that failed before its window is told apart.
    bool windowShown_ = false;
    std::vector<formstest::SeenBox> boxes_;
};

TEST_F(StartUp, WithoutAConnectionsFileTheFatalBoxEndsTheProgram) {
    auto db = TestDatabase::create(TestDatabase::Engine::Embedded);
    auto files = testsupport::writeProfile(testsupport::standardProfile(db));
    // The profile is written first and its file then removed, so that the path is known for the
    // expected message.
    std::filesystem::remove(files.connectionsFile);
    EXPECT_EQ(runProgram(), 1);
    EXPECT_FALSE(windowShown_);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Application Error");
    // The box shows the exception's message with a full stop and a line break added;
    // AProfileGoneAfterStartUpFailsOnlyTheSecondConnection checks the same message without them.
    EXPECT_EQ(boxes_[0].text,
              QString::fromStdString("Driver/Connection Registry File '" + files.connectionsFile + "' not found.\n"));
    EXPECT_EQ(boxes_[0].otherVisibleWindows, 0);
}

TEST_F(StartUp, AnUnreachableServerEndsTheProgramBeforeAnyWindow) {
    auto db = TestDatabase::create(TestDatabase::Engine::Embedded, false);
    auto profile = testsupport::standardProfile(db);
    // Only the Database entry changes, to a host/port:path form that names port 1 of this machine;
    // the rest of the profile stays standard.
    for (auto& [key, value] : profile)
        if (key == "Database") value = "127.0.0.1/1:/srv/sales.fdb";
    testsupport::writeProfile(profile);
    EXPECT_EQ(runProgram(), 1);
    EXPECT_FALSE(windowShown_);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Application Error");
    // Only the prefix is compared, because the words after it come from the database client.
    EXPECT_TRUE(boxes_[0].text.startsWith("SQL Server Error: ")) << boxes_[0].text.toStdString();
}

TEST_F(StartUp, AVeryLongValueInTheProfileIsCutInTheFatalBox) {
    auto db = TestDatabase::create(TestDatabase::Engine::Embedded, false);
    auto profile = testsupport::standardProfile(db);
    for (auto& [key, value] : profile)
        if (key == "SQLDialect") value = "x" + std::string(900'000, '1');
    testsupport::writeProfile(profile);
    EXPECT_EQ(runProgram(), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    // The first 256 characters of the value survive, the "x" and 255 of the 900,000 ones, followed
    // by "..." inside the quotes.
    EXPECT_EQ(boxes_[0].text, QString::fromStdString("'x" + std::string(255, '1') + "...' is not a valid integer value.\n"));
}

TEST_F(StartUp, AHeaderTableWithoutItsPhoneColumnEndsTheProgram) {
    auto db = TestDatabase::create(TestDatabase::Engine::Embedded);
    // The column goes before the program starts, so the header dataset, which is stored open,
    // fails while the form is being built and no window appears. The message names the dataset's
    // field, 連絡電話, and not the dropped column REC_PHONE.
    db.run("alter table SAL_MASTER drop REC_PHONE;");
    testsupport::writeProfile(testsupport::standardProfile(db));
    EXPECT_EQ(runProgram(), 1);
    EXPECT_FALSE(windowShown_);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Application Error");
    EXPECT_EQ(boxes_[0].text, utf8("CDS_SaleMaster: Field '連絡電話' not found.\n"));
}

TEST_F(StartUp, OnAGoodProfileTheWindowShowsAndClosingItEndsWithZero) {
    auto db = TestDatabase::create(TestDatabase::Engine::Embedded);
    testsupport::writeProfile(testsupport::standardProfile(db));
    // Zero comes from the closer shutting a window that did open; a failed start gives 1 in the
    // tests above.
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(windowShown_);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(StartUp, OverTcpTooWithTheProfilesLogin) {
    if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
    auto db = TestDatabase::create(TestDatabase::Engine::Server);
    testsupport::writeProfile(testsupport::standardProfile(db));
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(windowShown_);
    EXPECT_TRUE(boxes_.empty());
}

// The form itself, built as the main block builds it.
class Form : public ::testing::Test {
protected:
    void SetUp() override {
        formstest::startQt();
        db_ = std::make_unique<TestDatabase>(TestDatabase::create(TestDatabase::Engine::Embedded));
        testsupport::writeProfile(testsupport::standardProfile(*db_));
    }
    // Made in SetUp() once Qt is started. Each test's form is a local of the test body, so it is
    // destroyed before the database it is connected to.
    std::unique_ptr<TestDatabase> db_;
};

TEST_F(Form, ComponentsAreCreatedInStoredOrderWithTheirConnectionsAsStored) {
    TFormOstrel form;
    // Each run of persistent fields stands as one entry: "<count> fields of <dataset>".
    std::vector<std::string> names;
    // Counts the fields in the current run and goes back to 0 when the run is written out.
    int run = 0;
    const auto& all = form.components();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* field = dynamic_cast<dbx::TField*>(all[i]);
        if (!field) {
            names.push_back(all[i]->name());
            continue;
        }
        ++run;
        auto* next = i + 1 < all.size() ? dynamic_cast<dbx::TField*>(all[i + 1]) : nullptr;
        // A run ends at the last component, before a component that is not a field, or before a
        // field of another dataset. Two datasets' fields standing side by side would therefore
        // still give two entries.
        if (!next || next->DataSet() != field->DataSet()) {
            names.push_back(std::to_string(run) + " fields of " + field->DataSet()->name());
            run = 0;
        }
    }
    // The vectors are compared in order, so a component created earlier or later than listed fails
    // the test even when the set of names is the same.
    const std::vector<std::string> inventory = {
        "bsSkinPanel1",  "bsSkinStdLabel1",     "bsSkinEdit1",    "bsSkinButton1",           "bsSkinPanel2",
        "bsSkinPanel4",  "bsSkinStdLabel2",     "bsSkinEdit2",    "bsSkinEdit3",             "bsSkinCheckGroup1",
        "bsSkinPanel5",  "bsSkinPanel6",        "Animate1",       "bsSkinPanel7",            "bsSkinButton2",
        "bsSkinPanel3",  "bsBusinessSkinForm1", "bsSkinData1",    "bsCompressedStoredSkin1", "bsStoredSkin1",
        "SQLConnection1", "SQLQuery1",          "SQL_SaleMaster", "DSP_SaleMaster",          "CDS_SaleMaster",
        "34 fields of CDS_SaleMaster",          "SQL_SaleSub",    "DSP_SaleSub",             "CDS_SaleSub",
        "44 fields of CDS_SaleSub",             "SQLConnection2", "SQL_Master",              "SQL_Sub",
        "bsSkinMessage1"};
    EXPECT_EQ(names, inventory);
    // The 32 components listed by name plus 34 and 44 fields make 110.
    EXPECT_EQ(form.components().size(), 110u);
    EXPECT_EQ(form.CDS_SaleMaster->FieldCount(), 34);
    EXPECT_EQ(form.CDS_SaleSub->FieldCount(), 44);

    // Building the form is enough to connect the first connection and open the header dataset; the
    // second connection and the dataset of lines are still closed at this point.
    EXPECT_TRUE(form.SQLConnection1->Connected());
    EXPECT_FALSE(form.SQLConnection2->Connected());
    EXPECT_TRUE(form.CDS_SaleMaster->Active());
    EXPECT_FALSE(form.CDS_SaleSub->Active());
    EXPECT_EQ(form.SQLConnection2->ParamValue("BlobSize"), "200");  // still the stored lines
    EXPECT_EQ(form.SQLConnection2->ParamValue("User_Name"), "SYSDBA");
    EXPECT_EQ(form.Caption(), rtl::big5FromUtf8("銷售配送轉出作業"));
}

TEST_F(Form, TheSecondConnectionOpensAtItsFirstTransaction) {
    TFormOstrel form;
    // The same descriptor has to reach Commit(), since it names the transaction being ended.
    dbx::TTransactionDesc desc{1, 0, 0, 0};
    form.SQLConnection2->StartTransaction(desc);
    EXPECT_TRUE(form.SQLConnection2->Connected());
    // The stored value was 200, so -1 shows that connecting replaced the stored parameters with
    // those of the profile.
    EXPECT_EQ(form.SQLConnection2->ParamValue("BlobSize"), "-1");  // now the profile's
    form.SQLConnection2->Commit(desc);
}

TEST_F(Form, AProfileGoneAfterStartUpFailsOnlyTheSecondConnection) {
    TFormOstrel form;
    // The first connection is already open here and has read its profile; the second reads the
    // file only when it connects, at StartTransaction().
    std::filesystem::remove(form.SQLConnection1->ConnectionsFile());
    try {
        form.SQLConnection2->StartTransaction({1, 0, 0, 0});
        ADD_FAILURE() << "the second connection opened without its profile";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "Driver/Connection Registry File '" + form.SQLConnection1->ConnectionsFile() + "' not found");
    }
    EXPECT_FALSE(form.SQLConnection2->Connected());
    // count(*) gives one row even for an empty table, so Eof() being false proves that the query
    // ran, whatever the table holds.
    form.SQLQuery1->SQL().Add("select count(*) from SAL_MASTER");
    form.SQLQuery1->Open();  // the first works on
    EXPECT_FALSE(form.SQLQuery1->Eof());
}

}  // namespace
