/*
 * Checks the form's controls through two views at once: their own properties and the Qt widgets
 * underneath. The controls are made by a form, which owns them, and a test either sets a property
 * and looks at the widget or acts on the widget and reads the property back. Text goes in and out
 * as Big5 while the widgets hold Unicode, so expected values are built with big5 or utf8 according
 * to the side looked at. Errors and questions open modal boxes, which a ModalBoxCatcher created
 * beforehand records.
 */
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QTest>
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
    // QPushButton::click does nothing on a disabled button, so a missing sender shows that the
    // disabled state reached the widget.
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
    // Disabling the panel stops the clicks but leaves the button's own setting alone. That is why
    // enabling the panel again is enough to bring the button back.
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
    // The check boxes are found in the order they were created, so index 1 here is the item at
    // index 1 of the group.
    const auto boxes = group->widget()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->text(), utf8("更新"));
    EXPECT_TRUE(boxes[1]->isChecked());

    // With two items the valid positions are 0 and 1. Both the ticks and the texts refuse a
    // position outside them with an exception.
    EXPECT_THROW(group->Checked(2), rtl::Exception);
    EXPECT_THROW(group->Items()[-1], rtl::Exception);
}

TEST_F(ControlsTest, aCheckGroupStandsItsBoxesInOneColumnThatSharesItsHeight) {
    auto* group = form_.make<TbsSkinCheckGroup>("Units");
    group->SetBounds(1, 41, 233, 277);
    // The group is kept between passes and filled up to each count, so boxes already placed have
    // to move and shrink as new ones arrive.
    for (int count : {1, 3, 40}) {
        SCOPED_TRACE(count);
        while (group->Items().Count() < count) group->Items().Add(big5("台北店,台北市,50"));
        const auto boxes = group->widget()->findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), count);
        // Below the 22-pixel caption and inside the one-pixel border: 253 pixels for the boxes.
        const int each = 253 / count;
        // Pixels left over by the division are split above and below. Three boxes get 84 each with
        // 1 over, so they start at 23, 107 and 191. Forty get 6 each with 13 over, so the first
        // starts at 23 + 6 = 29.
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(boxes[i]->x(), boxes[0]->x());
            EXPECT_EQ(boxes[i]->height(), each);
            EXPECT_EQ(boxes[i]->y(), 23 + (253 % count) / 2 + i * each);
        }
        // QRect's bottom is the last row inside the rectangle. In a height of 277 the rows end at
        // 276, which is the border, so 275 is the lowest a box may reach; a single box of 253 from
        // row 23 ends exactly there.
        EXPECT_LE(boxes.last()->geometry().bottom(), 275);
    }
    EXPECT_TRUE(group->widget()->findChildren<QScrollBar*>().isEmpty());
    EXPECT_TRUE(group->widget()->findChildren<QAbstractScrollArea*>().isEmpty());
    // The group takes no focus itself, so the keyboard goes to its check boxes.
    EXPECT_EQ(group->widget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(ControlsTest, aClickOrSpaceTurnsATickOverAndATickFromCodeIsPaintedAtOnce) {
    auto* group = form_.make<TbsSkinCheckGroup>("Units");
    group->SetBounds(0, 0, 233, 277);
    group->Items().Add(big5("台北店,台北市,50"));
    group->Items().Add(big5("台中店,台中市,50"));
    form_.SetClientSize(300, 300);
    form_.Show();
    // Painting and key input need a window that is really on screen, so the test waits for it
    // before it clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.topLevel()));
    auto* second = group->widget()->findChildren<QCheckBox*>()[1];
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(group->Checked(1));
    second->setFocus();
    // The mouse click ticked the box, so the space bar has to clear it again. The first box must
    // stay untouched by both.
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_FALSE(group->Checked(1));
    EXPECT_FALSE(group->Checked(0));

    int paints = 0;
    struct PaintCounter : QObject {
        int& paints;
        explicit PaintCounter(int& p) : paints(p) {}
        // Returning false lets the event go on to the check box: the counter watches the painting
        // without replacing it.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter(paints);
    second->installEventFilter(&counter);
    group->SetChecked(1, true);
    // No events are processed between the change and this check, so the paint must have happened
    // inside SetChecked. A merely scheduled repaint would still count 0.
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(group->Checked(1));
    second->removeEventFilter(&counter);
}

TEST_F(ControlsTest, theSkinDataLoadsThePlainSkinThenTheCompressedOneWhichStaysInEffect) {
    auto* skinData = form_.make<TbsSkinData>("SkinData");
    // The compressed skin is made before the plain one, so the result below cannot come from the
    // order of creation.
    auto* compressed = form_.make<TbsCompressedStoredSkin>("Compressed");
    compressed->SetFileName(":/skins/ostrel/skin.qss");
    auto* plain = form_.make<TbsStoredSkin>("Plain");
    plain->SetFileName(":/skins/plain/skin.qss");
    skinData->SetStoredSkin(plain);
    skinData->SetCompressedStoredSkin(compressed);
    // Setting the two skins is not enough: they take effect when the form loads its components,
    // with the compressed one last.
    form_.loadAll();
    EXPECT_EQ(skinData->Skin(), compressed);
    EXPECT_FALSE(skinData->StyleSheet().isEmpty());
    // The sheet is set on the top-level window, from where Qt applies it to all the widgets
    // inside.
    EXPECT_EQ(form_.topLevel()->styleSheet(), skinData->StyleSheet());
    // Both compiled in: the plain one as it is, the other as a zlib stream.
    EXPECT_EQ(QResource(":/skins/plain/skin.qss").compressionAlgorithm(), QResource::NoCompression);
    EXPECT_EQ(QResource(":/skins/ostrel/skin.qss").compressionAlgorithm(), QResource::ZlibCompression);

    skinData->LoadFromStoredSkin(*plain);
    EXPECT_EQ(skinData->Skin(), plain);
    TbsStoredSkin missing(nullptr, "Missing");
    missing.SetFileName(":/skins/none/skin.qss");
    // A skin whose file does not exist clears both the current skin and the style sheet. The plain
    // skin loaded just before does not stay in effect.
    skinData->LoadFromStoredSkin(missing);
    EXPECT_EQ(skinData->Skin(), nullptr);
    EXPECT_TRUE(skinData->StyleSheet().isEmpty());
}

TEST_F(ControlsTest, theFormsFacesAreReplacedByFacesOfThisSystemThatShowChinese) {
    const struct {
        TFont font;
        const char* family;
        int pixels;
    } cases[] = {
        {{"Arial", 14}, "Liberation Sans", 13},
        {{"MS Sans Serif", -11}, "Liberation Sans", 11},
        // A cell height of 14: the Ming face's ascent and descent take more than its em.
        {{big5("細明體"), 14, true}, "AR PL UMing TW", 13},
        {{big5("新細明體"), 14, true}, "AR PL UMing TW", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const QFont font = qtFont(c.font);
        // QFontInfo tells which face Qt really found, while QFont would merely repeat the family
        // asked for.
        EXPECT_EQ(QFontInfo(font).family(), c.family);
        // A negative height is the character size itself, so -11 gives 11 pixels. A positive one
        // covers the whole cell, so 14 comes down to 13.
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.font.Bold);
        // Every character has a glyph in some face of the font: none shows as a box.
        EXPECT_TRUE(formstest::facesMissingGlyphs(utf8("銷售配送轉出作業 B0001"), font).empty());
    }
}

TEST_F(ControlsTest, anEditShowsAndReadsBig5AsUnicode) {
    auto* edit = form_.make<TbsSkinEdit>("Customer");
    auto* line = static_cast<QLineEdit*>(edit->widget());
    edit->SetText(big5("客戶"));
    EXPECT_EQ(line->text(), utf8("客戶"));
    // Writing to the widget stands for the operator's typing, so this checks the way back from
    // Unicode to Big5.
    line->setText(utf8("廠商"));
    EXPECT_EQ(edit->Text(), big5("廠商"));
}

// A name with a user-defined character (FA40) or a cell that code page 950 reads as another
// cell's character (A2CC, F9F9) is shown and read back byte for byte.
TEST_F(ControlsTest, anEditGivesBackRareBig5CharactersAsTheyWere) {
    auto* edit = form_.make<TbsSkinEdit>("Receiver");
    // Each doubled cell stands next to the ordinary cell it shares a character with: A2CC by A451,
    // F9F9 by A2A4. If a round trip folded either pair into one cell, the comparison would fail.
    const std::string rare = "\xFA\x40\xA2\xCC\xA4\x51\xF9\xF9\xA2\xA4" + big5("路");
    edit->SetText(rare);
    EXPECT_EQ(edit->Text(), rare);
}

TEST_F(ControlsTest, controlsKeepTheirOwnVisibilityAndAreFreedBeforeTheirParents) {
    // Made with new so that the test decides when the form dies. Freeing it at the end takes down
    // three nested controls that are tied together both as components and as Qt widgets, and none
    // may be freed twice.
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
    // Visible is the control's own setting and stays true inside a hidden panel. Whether it can be
    // seen on screen is what the widget's isVisible tells.
    EXPECT_TRUE(label->Visible());
    EXPECT_FALSE(label->widget()->isVisible());
    delete form;
}

TEST_F(ControlsTest, aControlNeedsAFormOrAParent) {
    rtl::Component notAForm(nullptr, "NotAForm");
    // The owner is a plain component and no parent is given, so there is no widget to stand in and
    // the constructor throws.
    EXPECT_THROW(TbsSkinPanel(&notAForm, "Panel"), rtl::Exception);
}

TEST_F(ControlsTest, theHourGlassStaysOnceHoweverOftenItIsSet) {
    SetScreenCursor(crHourGlass);
    // Qt keeps override cursors on a stack, so a second push would need a second restore. One
    // crDefault must be enough, and a further one with nothing set must do no harm.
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
        // The text is shown as given: unlike the error box, this one adds no full stop.
        message->MessageDlg(big5("轉檔完成"), c.type, c.buttons);
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].title, c.caption);
        EXPECT_EQ(catcher.boxes()[0].text, utf8("轉檔完成"));
        EXPECT_EQ(catcher.boxes()[0].icon, c.icon);
        EXPECT_EQ(catcher.boxes()[0].buttons, c.shown);
    }
}

}  // namespace
