#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "FormsFixture.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Screen.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"

namespace {

using namespace forms;
using formstest::ModalBoxCatcher;
using formstest::utf8;

std::string big5(const char* text) { return rtl::big5FromUtf8(text); }

class ControlsTest : public formstest::FormsFixture {
protected:
    TForm form_{nullptr, "Form"};
};

TEST_F(ControlsTest, aButtonFiresOnClickOnlyWhenItAndItsParentsAreEnabled) {
    auto* panel = form_.make<TbsSkinPanel>("Panel");
    auto* button = form_.make<TbsSkinButton>("Save", panel);
    std::vector<rtl::Component*> senders;
    button->OnClick = [&](rtl::Component* sender) { senders.push_back(sender); };
    auto click = [&] { static_cast<QPushButton*>(button->widget())->click(); };

    click();
    EXPECT_EQ(senders, std::vector<rtl::Component*>{button});
    button->SetEnabled(false);
    click();
    EXPECT_EQ(senders.size(), 1u);
    button->SetEnabled(true);
    panel->SetEnabled(false);
    click();
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_TRUE(button->Enabled());
    panel->SetEnabled(true);
    click();
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(ControlsTest, aClickHandlersErrorEndsInTheErrorBox) {
    auto* button = form_.make<TbsSkinButton>("Save");
    button->OnClick = [](rtl::Component*) { throw rtl::Exception(big5("單號重複")); };
    ModalBoxCatcher catcher;
    static_cast<QPushButton*>(button->widget())->click();
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, utf8("單號重複."));
}

TEST_F(ControlsTest, aCheckGroupAddsUntickedBoxesAndTicksOneAtATime) {
    auto* group = form_.make<TbsSkinCheckGroup>("Steps");
    group->Items().Add(big5("備份"));
    group->Items().Add(big5("更新"));
    ASSERT_EQ(group->Items().Count(), 2);
    EXPECT_EQ(group->Items()[1], big5("更新"));
    EXPECT_FALSE(group->Checked(0));
    EXPECT_FALSE(group->Checked(1));

    group->SetChecked(1, true);
    EXPECT_FALSE(group->Checked(0));
    EXPECT_TRUE(group->Checked(1));
    const auto boxes = group->widget()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->text(), utf8("更新"));
    EXPECT_TRUE(boxes[1]->isChecked());

    EXPECT_THROW(group->Checked(2), rtl::Exception);
    EXPECT_THROW(group->Items()[-1], rtl::Exception);
}

TEST_F(ControlsTest, anEditShowsAndReadsBig5AsUnicode) {
    auto* edit = form_.make<TbsSkinEdit>("Customer");
    auto* line = static_cast<QLineEdit*>(edit->widget());
    edit->SetText(big5("客戶"));
    EXPECT_EQ(line->text(), utf8("客戶"));
    line->setText(utf8("廠商"));
    EXPECT_EQ(edit->Text(), big5("廠商"));
}

// A name with a user-defined character (FA40) or a cell that code page 950 reads as another
// cell's character (A2CC, F9F9) is shown and read back byte for byte.
TEST_F(ControlsTest, anEditGivesBackRareBig5CharactersAsTheyWere) {
    auto* edit = form_.make<TbsSkinEdit>("Receiver");
    const std::string rare = "\xFA\x40\xA2\xCC\xA4\x51\xF9\xF9\xA2\xA4" + big5("路");
    edit->SetText(rare);
    EXPECT_EQ(edit->Text(), rare);
}

TEST_F(ControlsTest, controlsKeepTheirOwnVisibilityAndAreFreedBeforeTheirParents) {
    auto* form = new TForm(nullptr, "Other");
    auto* outer = form->make<TbsSkinPanel>("Outer");
    auto* inner = form->make<TbsSkinPanel>("Inner", outer);
    auto* label = form->make<TbsSkinStdLabel>("Label", inner);
    EXPECT_EQ(label->widget()->parentWidget(), inner->widget());
    EXPECT_EQ(outer->widget()->parentWidget(), form->window());
    form->Show();
    EXPECT_TRUE(label->widget()->isVisible());

    outer->SetVisible(false);
    EXPECT_FALSE(outer->Visible());
    EXPECT_TRUE(label->Visible());
    EXPECT_FALSE(label->widget()->isVisible());
    delete form;
}

TEST_F(ControlsTest, aControlNeedsAFormOrAParent) {
    rtl::Component notAForm(nullptr, "NotAForm");
    EXPECT_THROW(TbsSkinPanel(&notAForm, "Panel"), rtl::Exception);
}

TEST_F(ControlsTest, theHourGlassStaysOnceHoweverOftenItIsSet) {
    SetScreenCursor(crHourGlass);
    SetScreenCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetScreenCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetScreenCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ControlsTest, messageDlgCaptionsTheBoxAfterItsType) {
    const struct {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char* caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
    } cases[] = {
        {mtInformation, {mbOK}, "Information", QMessageBox::Information, QMessageBox::Ok},
        {mtWarning, {mbOK}, "Warning", QMessageBox::Warning, QMessageBox::Ok},
        {mtConfirmation, {mbYes, mbNo}, "Confirm", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    };
    auto* message = form_.make<TbsSkinMessage>("Message");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ModalBoxCatcher catcher;
        message->MessageDlg(big5("轉檔完成"), c.type, c.buttons);
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].title, c.caption);
        EXPECT_EQ(catcher.boxes()[0].text, utf8("轉檔完成"));
        EXPECT_EQ(catcher.boxes()[0].icon, c.icon);
        EXPECT_EQ(catcher.boxes()[0].buttons, c.shown);
    }
}

}  // namespace
