// The main window as the operator sees it: where it opens, its layout at any size, the tab
// order, the keys that press nothing, its fonts and its skin.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "FormsFixture.h"
#include "FrmOstrel.h"
#include "forms/SkinObject.h"
#include "runtime/Big5.h"
#include "support/TestDatabase.h"

namespace {

using formstest::utf8;
using testsupport::TestDatabase;

class MainWindow : public formstest::FormsFixture {
protected:
    // The profile is written from the database's settings, so the database has to exist first. The
    // form is made but not shown, which lets a test add units or replace handlers before it calls
    // open().
    MainWindow() {
        db_ = std::make_unique<TestDatabase>(TestDatabase::create(TestDatabase::Engine::Embedded));
        testsupport::writeProfile(testsupport::standardProfile(*db_));
        form_ = std::make_unique<TFormOstrel>();
    }

    void open() {
        form_->Show();
        // Focus and key presses need an active window. A failed ASSERT_TRUE leaves only open(), so
        // the calling test still goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_->topLevel()));
    }

    // The names of the controls that Tab visits from the focused one, until it comes back.
    std::vector<std::string> tabWalk() {
        std::vector<std::string> names;
        // Some control must hold the focus when the walk begins. It is recorded before the first
        // Tab, and after a full round the focus is back on it, so the walk can be repeated.
        QWidget* first = QApplication::focusWidget();
        QWidget* at = first;
        // The limit of 20 names makes a tab order that never returns to the first control end as a
        // wrong list and not as an endless loop.
        do {
            auto* box = qobject_cast<QCheckBox*>(at);
            names.push_back(box ? "box " + box->text().toStdString() : at->objectName().toStdString());
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
        } while (at != first && names.size() < 20);
        return names;
    }

    // Declared before form_ and therefore destroyed after it: the database outlives the form that
    // works on it.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TFormOstrel> form_;
};

TEST_F(MainWindow, OpensAtItsPlaceWithItsCaptionAndTheBillBoxFocused) {
    open();
    // The form holds its caption in Big5 and Qt its title in Unicode, so the same text is checked
    // in both.
    EXPECT_EQ(form_->Caption(), rtl::big5FromUtf8("銷售配送轉出作業"));
    EXPECT_EQ(form_->topLevel()->windowTitle(), utf8("銷售配送轉出作業"));
    EXPECT_EQ(form_->topLevel()->pos(), QPoint(217, 151));
    EXPECT_EQ(form_->window()->size(), QSize(583, 401));
    EXPECT_EQ(form_->window()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(QApplication::focusWidget(), form_->bsSkinEdit1->widget());
    EXPECT_FALSE(form_->Animate1->Visible());
    EXPECT_FALSE(form_->Animate1->Active());
    EXPECT_EQ(form_->bsSkinCheckGroup1->Caption(), rtl::big5FromUtf8("配送單位"));
    EXPECT_EQ(form_->bsSkinCheckGroup1->Items().Count(), 0);
    EXPECT_TRUE(form_->window()->findChildren<QScrollBar*>().isEmpty());
    // The check group itself takes no focus, but the boxes inside it do: the tab walk below stops
    // at each of them.
    for (forms::TControl* quiet : std::initializer_list<forms::TControl*>{
             form_->bsSkinPanel1, form_->bsSkinStdLabel1, form_->bsSkinPanel2, form_->bsSkinPanel4, form_->bsSkinStdLabel2,
             form_->bsSkinCheckGroup1, form_->bsSkinPanel5, form_->bsSkinPanel6, form_->Animate1, form_->bsSkinPanel7,
             form_->bsSkinPanel3})
        EXPECT_EQ(quiet->widget()->focusPolicy(), Qt::NoFocus) << quiet->name();
}

TEST_F(MainWindow, TheStripsAndTheListKeepTheirSizesAndTheRestKeepItsOffsetsAtAnySize) {
    open();
    struct Place {
        forms::TControl* control;
        QRect stored, larger, smaller;
    };
    // Each rectangle is relative to the control's parent. The strips stay 41 high and bsSkinPanel2
    // gets the rest: 401 - 2 x 41 = 319, or 118 at a height of 200. Inside it bsSkinPanel5 takes
    // the width beside the list: 583 - 2 - 233 = 348. Controls of fixed size may run past their
    // parent: bsSkinEdit3 ends at 465 in a panel that is 398 wide in the smaller window.
    const std::vector<Place> places = {
        {form_->bsSkinPanel1, {0, 0, 583, 41}, {0, 0, 783, 41}, {0, 0, 400, 41}},
        {form_->bsSkinStdLabel1, {16, 16, 48, 13}, {16, 16, 48, 13}, {16, 16, 48, 13}},
        {form_->bsSkinEdit1, {80, 13, 121, 20}, {80, 13, 121, 20}, {80, 13, 121, 20}},
        {form_->bsSkinButton1, {208, 10, 75, 25}, {208, 10, 75, 25}, {208, 10, 75, 25}},
        {form_->bsSkinPanel2, {0, 41, 583, 319}, {0, 41, 783, 419}, {0, 41, 400, 118}},
        {form_->bsSkinPanel4, {1, 1, 581, 40}, {1, 1, 781, 40}, {1, 1, 398, 40}},
        {form_->bsSkinStdLabel2, {16, 8, 48, 13}, {16, 8, 48, 13}, {16, 8, 48, 13}},
        {form_->bsSkinEdit2, {80, 5, 121, 20}, {80, 5, 121, 20}, {80, 5, 121, 20}},
        {form_->bsSkinEdit3, {200, 5, 265, 20}, {200, 5, 265, 20}, {200, 5, 265, 20}},
        {form_->bsSkinCheckGroup1, {1, 41, 233, 277}, {1, 41, 233, 377}, {1, 41, 233, 76}},
        {form_->bsSkinPanel5, {234, 41, 348, 277}, {234, 41, 548, 377}, {234, 41, 165, 76}},
        {form_->bsSkinPanel6, {1, 1, 346, 234}, {1, 1, 546, 334}, {1, 1, 163, 33}},
        {form_->Animate1, {24, 24, 272, 60}, {24, 24, 272, 60}, {24, 24, 272, 60}},
        {form_->bsSkinPanel7, {1, 235, 346, 41}, {1, 335, 546, 41}, {1, 34, 163, 41}},
        {form_->bsSkinButton2, {136, 8, 75, 25}, {136, 8, 75, 25}, {136, 8, 75, 25}},
        {form_->bsSkinPanel3, {0, 360, 583, 41}, {0, 460, 783, 41}, {0, 159, 400, 41}},
    };
    const struct {
        const char* size;
        QSize client;
        QRect Place::*expected;
    } sizes[] = {{"stored", {583, 401}, &Place::stored}, {"larger", {783, 501}, &Place::larger}, {"smaller", {400, 200}, &Place::smaller}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.size);
        // The same form goes from stored to larger to smaller, so an error that added up from one
        // resize to the next would show in the last.
        form_->SetClientSize(size.client.width(), size.client.height());
        for (const Place& place : places) EXPECT_EQ(place.control->widget()->geometry(), place.*size.expected) << place.control->name();
        EXPECT_TRUE(form_->window()->findChildren<QScrollBar*>().isEmpty());
    }
}

TEST_F(MainWindow, TabWalksTheControlsInOrderAndPassesOverTheDisabledLookupButton) {
    form_->bsSkinCheckGroup1->Items().Add("A,,50");
    form_->bsSkinCheckGroup1->Items().Add("B,,50");
    open();
    const std::vector<std::string> all = {"bsSkinEdit1", "bsSkinButton1", "bsSkinEdit2", "bsSkinEdit3",
                                          "box A,,50",   "box B,,50",     "bsSkinButton2"};
    EXPECT_EQ(tabWalk(), all);

    // The first walk ended where it began, on the bill box, so disabling this button does not move
    // the focus and the second walk starts from the same control.
    form_->bsSkinButton1->SetEnabled(false);
    std::vector<std::string> without = all;
    without.erase(without.begin() + 1);
    EXPECT_EQ(tabWalk(), without);
}

TEST_F(MainWindow, EnterAndEscInAnEditBoxPressNoButton) {
    int pressed = 0;
    // Counters take the place of the form's own handlers, so a wrong press is counted and starts
    // no lookup or transfer.
    form_->bsSkinButton1->OnClick = [&](rtl::Component*) { ++pressed; };
    form_->bsSkinButton2->OnClick = [&](rtl::Component*) { ++pressed; };
    open();
    for (forms::TbsSkinEdit* edit : {form_->bsSkinEdit1, form_->bsSkinEdit3}) {
        edit->widget()->setFocus();
        // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them as
        // different keys.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(edit->widget(), key);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(form_->Visible());
    for (forms::TbsSkinButton* button : {form_->bsSkinButton1, form_->bsSkinButton2}) {
        // In a dialog Qt lets Enter press a default or auto-default button, so both properties
        // have to be off.
        auto* push = static_cast<QPushButton*>(button->widget());
        EXPECT_FALSE(push->isDefault());
        EXPECT_FALSE(push->autoDefault());
    }
}

TEST_F(MainWindow, EveryControlTakesItsSkinObjectBut_bsSkinPanel5AndItsChineseReads) {
    open();
    EXPECT_EQ(form_->bsSkinData1->Skin(), form_->bsCompressedStoredSkin1);
    // bsSkinPanel5 is expected to have no skin object and yet the same font as the other panels.
    // The two labels use 11 pixels, the rest 13.
    const struct {
        forms::TControl* control;
        const char* skin;
        const char* family;
        int pixels;
    } controls[] = {
        {form_->bsSkinPanel1, "panel", "Liberation Sans", 13},
        {form_->bsSkinStdLabel1, "stdlabel", "Liberation Sans", 11},
        {form_->bsSkinEdit1, "edit", "Liberation Sans", 13},
        {form_->bsSkinButton1, "button", "Liberation Sans", 13},
        {form_->bsSkinPanel2, "panel", "Liberation Sans", 13},
        {form_->bsSkinPanel4, "panel", "Liberation Sans", 13},
        {form_->bsSkinStdLabel2, "stdlabel", "Liberation Sans", 11},
        {form_->bsSkinEdit2, "edit", "Liberation Sans", 13},
        {form_->bsSkinEdit3, "edit", "Liberation Sans", 13},
        {form_->bsSkinCheckGroup1, "groupbox", "Liberation Sans", 13},
        {form_->bsSkinPanel5, "", "Liberation Sans", 13},
        {form_->bsSkinPanel6, "panel", "Liberation Sans", 13},
        {form_->bsSkinPanel7, "panel", "Liberation Sans", 13},
        {form_->bsSkinButton2, "button", "Liberation Sans", 13},
        {form_->bsSkinPanel3, "panel", "Liberation Sans", 13},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->name());
        EXPECT_EQ(forms::skinObject(c.control->widget()), c.skin);
        // QFontInfo names the font really in use and not the one asked for, so a substitute for a
        // family that is not installed would show here.
        EXPECT_EQ(QFontInfo(c.control->widget()->font()).family(), c.family);
        EXPECT_EQ(c.control->widget()->font().pixelSize(), c.pixels);
    }
    form_->bsSkinCheckGroup1->Items().Add(rtl::big5FromUtf8("台北店,台北市信義路,50"));
    auto* box = form_->bsSkinCheckGroup1->widget()->findChild<QCheckBox*>();
    EXPECT_EQ(forms::skinObject(box), "checkbox");
    EXPECT_EQ(box->font().pixelSize(), 13);

    // Each text in its control's font: no character without a glyph.
    std::vector<std::pair<QString, QFont>> texts = {{box->text(), box->font()}};
    for (auto* label : form_->window()->findChildren<QLabel*>()) texts.emplace_back(label->text(), label->font());
    for (auto* button : form_->window()->findChildren<QPushButton*>()) texts.emplace_back(button->text(), button->font());
    // Without this count, a search that found no widgets would let the loop below pass with little
    // tested. The group's caption is a QLabel too, so that search gives three texts.
    ASSERT_EQ(texts.size(), 6u);  // the box, two labels, the group's caption, two buttons
    for (const auto& [text, font] : texts)
        EXPECT_TRUE(formstest::facesMissingGlyphs(text, font).empty()) << text.toStdString();
}

}  // namespace
