/*
 * Checks the application object: the title, icon and arguments it takes from the program, and how
 * it builds forms, runs the event loop and reports errors. The first tests create an application
 * of their own after starting Qt; the others use the fixture's app_. Small forms with counted
 * components show what gets freed, and a ModalBoxCatcher that must exist before the error records
 * each message box. Two globals link the tests with those forms: the count of freed components and
 * the message the failing form throws.
 */
#include <QIcon>
#include <QImage>
#include <stdexcept>

#include "FormsFixture.h"
#include "forms/Form.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"

namespace {

using formstest::FormsFixture;
using formstest::ModalBoxCatcher;
using formstest::utf8;

int freedComponents = 0;
// CreateForm builds the form itself and takes no message, so a test sets the text here before it
// calls CreateForm.
std::string failureMessage;

struct Tracked : rtl::Component {
    using rtl::Component::Component;
    ~Tracked() override { ++freedComponents; }
};

// Fails half-way through building, as a form whose database cannot be reached.
class FailingForm : public forms::TForm {
public:
    explicit FailingForm(rtl::Component* owner = nullptr) : TForm(owner, "FailingForm") {
        // The base TForm is already complete when the constructor throws, so unwinding destroys it
        // together with the component it owns. That gives the one freed component the test
        // expects.
        make<Tracked>("BuiltBeforeTheFailure");
        throw rtl::Exception(failureMessage);
    }
};

class PlainForm : public forms::TForm {
public:
    explicit PlainForm(rtl::Component* owner = nullptr) : TForm(owner, "PlainForm") {
        make<Tracked>("Part");
        loadAll();
    }
};

// The directory is removed first, then everything from the first dot of the name, and the letters
// after the first become lower case. So "./OSTREL.TAR.GZ" gives "Ostrel", the dot in "/opt/v1.2/"
// cuts nothing, and "oSTREL" keeps its small first letter.
TEST(ApplicationTitle, isTheProgramNameUpToItsFirstDotWithOnlyTheFirstLetterKept) {
    formstest::startQt();
    const struct {
        const char* program;
        const char* title;
    } cases[] = {
        {"Ostrel", "Ostrel"},
        {"/usr/local/bin/ostrel.bin", "ostrel"},
        {"OSTREL", "Ostrel"},
        {"./OSTREL.TAR.GZ", "Ostrel"},
        {"oSTREL", "ostrel"},
        {"/opt/v1.2/Ostrel", "Ostrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        int argc = 1;
        // argv needs writable characters, so the literal is copied into a string that outlives the
        // application object of this pass.
        std::string program = c.program;
        char* argv[] = {program.data(), nullptr};
        forms::TApplication app(argc, argv);
        EXPECT_EQ(app.Title(), c.title);
    }
}

TEST(ApplicationIcon, isTheProgramsOwn32By32PictureInSixteenColours) {
    formstest::startQt();
    int argc = 1;
    char program[] = "Ostrel";
    char* argv[] = {program, nullptr};
    forms::TApplication app(argc, argv);
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
    const QImage icon(":/icons/MAINICON.png");
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    // The indexed format allows up to 256 colours, so the limit of 16 has to be checked on the
    // colour table.
    EXPECT_LE(icon.colorCount(), 16);
}

TEST(ApplicationParamStr, givesTheProgramPathThenTheArgumentsInBig5) {
    formstest::startQt();
    std::string program = "/opt/ostrel/Ostrel", city = "台北", plain = "-x";
    // The closing null is not counted in argc, which is why position 3 below is already outside
    // the arguments.
    char* argv[] = {program.data(), city.data(), plain.data(), nullptr};
    int argc = 3;
    forms::TApplication app(argc, argv);
    EXPECT_EQ(app.ParamStr(0), "/opt/ostrel/Ostrel");
    // The argument arrives as UTF-8, three bytes for each of the two characters, and is handed out
    // as Big5 with two bytes each.
    EXPECT_EQ(app.ParamStr(1), "\xA5\x78\xA5\x5F");
    EXPECT_EQ(app.ParamStr(2), "-x");
    // A position outside the arguments, on either side, gives an empty string and no error.
    EXPECT_EQ(app.ParamStr(3), "");
    EXPECT_EQ(app.ParamStr(-1), "");
}

class ApplicationTest : public FormsFixture {
protected:
    // GoogleTest constructs the fixture anew for each test, so the global count starts at zero
    // whatever the test before it freed.
    ApplicationTest() { freedComponents = 0; }
};

TEST_F(ApplicationTest, aFormFailingToBuildShowsTheFatalBoxAndRunEndsWithOne) {
    failureMessage = rtl::big5FromUtf8("無法連線資料庫");
    ModalBoxCatcher catcher;
    FailingForm* form = nullptr;
    EXPECT_FALSE(app_.CreateForm(form));
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(freedComponents, 1);

    ASSERT_EQ(catcher.boxes().size(), 1u);
    const auto& box = catcher.boxes()[0];
    EXPECT_EQ(box.title, "Application Error");
    // The failure text is turned from Big5 to Unicode and gets the full stop and line end of the
    // fatal box.
    EXPECT_EQ(box.text, utf8("無法連線資料庫.\n"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.otherVisibleWindows, 0);

    // After a failed form, Run returns 1 at once and must not report the same failure a second
    // time.
    EXPECT_EQ(app_.Run(), 1);
    EXPECT_EQ(catcher.boxes().size(), 1u);
}

// The fatal box ends every message with a full stop; the default dialog only one whose last
// character sorts after it.
TEST_F(ApplicationTest, theTwoBoxesHaveTheirOwnFullStopRules) {
    // In ASCII the quote (39) and the closing bracket (41) sort before the full stop (46), so the
    // dialog leaves those messages alone. The "y" of "property" (121) sorts after it and gets one.
    // "Done." ends in the full stop itself and gets no second one in either box.
    const struct {
        const char* message;
        const char* fatal;
        const char* dialog;
    } cases[] = {
        {"Unknown Error Code '5'", "Unknown Error Code '5'.\n", "Unknown Error Code '5'"},
        {"Missing (x)", "Missing (x).\n", "Missing (x)"},
        {"Done.", "Done.\n", "Done."},
        {"Missing Database property", "Missing Database property.\n", "Missing Database property."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        failureMessage = c.message;
        ModalBoxCatcher catcher;
        FailingForm* form = nullptr;
        // The order of the two calls fixes the order of the boxes: the fatal one from CreateForm
        // is box 0, the dialog from Invoke is box 1.
        app_.CreateForm(form);
        app_.Invoke([&](rtl::Component*) { throw rtl::Exception(c.message); }, nullptr);
        ASSERT_EQ(catcher.boxes().size(), 2u);
        EXPECT_EQ(catcher.boxes()[0].text, c.fatal);
        EXPECT_EQ(catcher.boxes()[1].text, c.dialog);
    }
}

TEST_F(ApplicationTest, messagesAreShownAsTextNeverAsMarkup) {
    ModalBoxCatcher catcher;
    app_.Invoke([](rtl::Component*) { throw rtl::Exception("<b>B0001</b> &amp; more"); }, nullptr);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    // With Qt's automatic format the tags would be taken as rich text and the message would lose
    // characters, so the format itself is checked.
    EXPECT_EQ(catcher.boxes()[0].format, Qt::PlainText);
}

TEST_F(ApplicationTest, closingTheMainFormEndsRunWhichFreesTheForms) {
    PlainForm* form = nullptr;
    ASSERT_TRUE(app_.CreateForm(form));
    PlainForm* second = nullptr;
    ASSERT_TRUE(app_.CreateForm(second));
    // The form created first is the main form, and creating a second does not replace it.
    EXPECT_EQ(app_.MainForm(), form);
    EXPECT_FALSE(form->Visible());

    int shows = 0;
    form->OnShow = [&](rtl::Component* sender) {
        ++shows;
        EXPECT_EQ(sender, form);
        EXPECT_FALSE(form->Visible());  // the window opens after its OnShow
        // Closing is put off to the event loop, because at this moment the window is not yet open.
        QTimer::singleShot(0, [form] { form->Close(); });
    };
    bool loopHung = false;
    QTimer guard;
    guard.setSingleShot(true);
    // If closing the form did not end the loop, the test would hang. After 5 seconds this ends the
    // loop and sets the flag, so the test fails with a reason.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        loopHung = true;
        QCoreApplication::exit();
    });
    guard.start(5000);
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_FALSE(loopHung);
    EXPECT_EQ(shows, 1);
    // Each of the two forms owns one Tracked part. A count of 2 shows that the second form is
    // freed too, though only the main form was closed.
    EXPECT_EQ(freedComponents, 2);
    EXPECT_EQ(app_.MainForm(), nullptr);
}

TEST_F(ApplicationTest, anOnShowErrorIsReportedAndTheWindowStillOpens) {
    PlainForm* form = nullptr;
    ASSERT_TRUE(app_.CreateForm(form));
    form->OnShow = [](rtl::Component*) { throw std::runtime_error("Settings file missing"); };
    bool openedAfterTheBox = false;
    ModalBoxCatcher catcher([&] {
        // Visible is read on a later turn of the event loop, not while the box is being reported.
        // Closing the form there is also what lets Run return.
        QTimer::singleShot(0, [&] {
            openedAfterTheBox = form->Visible();
            form->Close();
        });
    });
    EXPECT_EQ(app_.Run(), 0);

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].title, "Ostrel");
    EXPECT_EQ(catcher.boxes()[0].text, "Settings file missing.");
    EXPECT_EQ(catcher.boxes()[0].otherVisibleWindows, 0);
    EXPECT_TRUE(openedAfterTheBox);
}

TEST_F(ApplicationTest, invokeReportsAnyExceptionInABoxAndTheProgramGoesOn) {
    const struct {
        const char* what;
        std::function<void()> raise;
        QString text;
    } cases[] = {
        {"own error, Big5", [] { throw rtl::Exception(rtl::big5FromUtf8("存檔失敗")); }, utf8("存檔失敗.")},
        {"standard error, UTF-8", [] { throw std::runtime_error("磁碟已滿"); }, utf8("磁碟已滿.")},
        {"no standard error", [] { throw 42; }, "Unknown exception."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalBoxCatcher catcher;
        rtl::Component* seenSender = nullptr;
        rtl::Component sender(nullptr, "Sender");
        app_.Invoke([&](rtl::Component* s) { seenSender = s; c.raise(); }, &sender);
        // The handler receives the sender given to Invoke, so the error comes from a handler that
        // really ran.
        EXPECT_EQ(seenSender, &sender);
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].title, "Ostrel");
        EXPECT_EQ(catcher.boxes()[0].text, c.text);
        EXPECT_EQ(catcher.boxes()[0].icon, QMessageBox::Critical);
    }
}

}  // namespace
