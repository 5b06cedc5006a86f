// The completion box as the operator meets it: its caption, icon and one button, how it closes,
// the beep, its size and place, and its frame from the skin around an unskinned text and button.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "FormsFixture.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Screen.h"
#include "forms/SkinObject.h"
#include "runtime/Big5.h"

namespace {

using namespace forms;
using formstest::utf8;

// The defaults differ from what the first test expects, so values left unread, as when no box
// comes up, fail its checks.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool defaultAndEscape = false, fixedSize = false, centred = false, frameless = false, modal = false;
    Qt::TextFormat format = Qt::AutoText;
    std::string captionSkin, textSkin, buttonSkin;
    QString textFamily, buttonFamily;
    int beepsBeforeOpen = -1;
};

class SkinMessageTest : public formstest::FormsFixture {
protected:
    // The skin is attached before loadAll, which loads it together with the form.
    SkinMessageTest() {
        message_ = form_.make<TbsSkinMessage>("bsSkinMessage1");
        message_->SetSkinData(formstest::ostrelSkin(form_));
        message_->SetDefaultFont({"Arial", 14});
        message_->SetDefaultButtonFont({"Arial", 14});
        form_.loadAll();
        // The handler counts in this fixture's own member and is set outside the fixture, so the
        // destructor has to take it out before beeps_ is gone.
        SetBeepSound([this] { ++beeps_; });
    }
    ~SkinMessageTest() override { SetBeepSound({}); }

    // Shows the completion message; close receives the open box, reads it and closes it.
    SeenBox show(const std::function<void(QMessageBox*)>& close) {
        SeenBox seen;
        // Must be queued before MessageDlg, which blocks in a modal event loop until the box
        // closes; the timer fires inside that loop. The references to seen and close hold because
        // show() is still waiting then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, not show() or the test.
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultAndEscape = box->defaultButton() == box->button(QMessageBox::Ok) &&
                                    box->escapeButton() == box->button(QMessageBox::Ok);
            seen.fixedSize = box->minimumSize() == box->maximumSize() && box->size() == box->minimumSize();
            // Allows one pixel over both axes together, since the centre of an even length is
            // rounded: a 301 pixel box on an 800 pixel screen can be centred at 399 or 400.
            seen.centred = (box->frameGeometry().center() - box->screen()->geometry().center()).manhattanLength() <= 1;
            seen.frameless = box->windowFlags() & Qt::FramelessWindowHint;
            seen.modal = box->windowModality() == Qt::ApplicationModal;
            seen.format = box->textFormat();
            for (QWidget* widget : box->findChildren<QWidget*>())
                if (skinObject(widget) == "caption") seen.captionSkin = "caption";
            // The name Qt gives to the text label inside a QMessageBox.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            seen.textSkin = skinObject(label);
            seen.buttonSkin = skinObject(box->button(QMessageBox::Ok));
            // QFontInfo tells the family really used, where QFont would repeat the requested
            // Arial. The expected Liberation Sans is the substitute, so the test depends on the
            // fonts installed.
            seen.textFamily = QFontInfo(label->font()).family();
            seen.buttonFamily = QFontInfo(box->button(QMessageBox::Ok)->font()).family();
            // Read while the box is open, so a beep that came only after closing would not count.
            seen.beepsBeforeOpen = beeps_;
            close(box);
        });
        // The text goes in as Big5 and has to show up in the box as the same Unicode characters.
        message_->MessageDlg(rtl::big5FromUtf8("匯出完成"), mtInformation, {mbOK});
        return seen;
    }

    TForm form_{nullptr, "Form"};
    TbsSkinMessage* message_;
    int beeps_ = 0;
};

TEST_F(SkinMessageTest, theCompletionBoxIsAFixedCentredModalInformationWithOneOk) {
    const SeenBox seen = show([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(seen.title, "Information");
    EXPECT_EQ(seen.text, utf8("匯出完成"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen.defaultAndEscape);
    EXPECT_TRUE(seen.fixedSize);
    EXPECT_TRUE(seen.centred);
    EXPECT_TRUE(seen.modal);
    // Plain text keeps a message containing markup from being rendered as rich text.
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.beepsBeforeOpen, 1);
    // The frame comes from the skin; the text and the button keep their plain look.
    EXPECT_TRUE(seen.frameless);
    // The caption carries a skin object name; label and button must have an empty one.
    EXPECT_EQ(seen.captionSkin, "caption");
    EXPECT_EQ(seen.textSkin, "");
    EXPECT_EQ(seen.buttonSkin, "");
    EXPECT_EQ(seen.textFamily, "Liberation Sans");
    EXPECT_EQ(seen.buttonFamily, "Liberation Sans");
}

TEST_F(SkinMessageTest, enterEscAndAClickOnOkCloseTheBoxAlike) {
    const struct {
        const char* what;
        std::function<void(QMessageBox*)> close;
    } cases[] = {
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"a click on OK", [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillOpen = false;
        // A box that ignores its key would keep show() blocked forever. After 3 seconds this
        // closes it from within the modal loop and the case fails instead of hanging. In a passing
        // case the timer is destroyed unfired at the end of the pass.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stillOpen = QApplication::activeModalWidget() != nullptr;
            if (stillOpen) QApplication::activeModalWidget()->close();
        });
        // Started before show(), which does not return while the box is open.
        guard.start(3000);
        show(c.close);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
