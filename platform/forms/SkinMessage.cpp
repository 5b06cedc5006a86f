/*
 * Shows a modal message box and waits until the user closes it. The helpers turn the dialog type
 * and button set into Qt's icon, title and buttons; MessageDlg() builds the box from them, applies
 * the fonts that are set and, when there is skin data, puts a SkinFrame around it. The box centres
 * itself as it is shown, with the frame's margins already part of its size.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "forms/QtText.h"
#include "forms/Screen.h"
#include "forms/Skin.h"
#include "forms/SkinFrame.h"

namespace forms {

namespace {

struct DialogKind {
    QMessageBox::Icon icon;
    const char* caption;
};

// Confirmation leaves the switch and shares the final return with any value not listed, so every
// type gets an icon and a title.
DialogKind kindOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return {QMessageBox::Warning, "Warning"};
    case mtError: return {QMessageBox::Critical, "Error"};
    case mtInformation: return {QMessageBox::Information, "Information"};
    case mtConfirmation: break;
    }
    return {QMessageBox::Question, "Confirm"};
}

// A set with none of these four buttons yields OK, so the box always has a button to close it
// with.
QMessageBox::StandardButtons qtButtons(const TMsgDlgButtons& buttons) {
    QMessageBox::StandardButtons result;
    if (buttons.Contains(mbYes)) result |= QMessageBox::Yes;
    if (buttons.Contains(mbNo)) result |= QMessageBox::No;
    if (buttons.Contains(mbOK)) result |= QMessageBox::Ok;
    if (buttons.Contains(mbCancel)) result |= QMessageBox::Cancel;
    return result == QMessageBox::NoButton ? QMessageBox::Ok : result;
}

// Sized to its contents as it opens, then put in the middle of the screen.
class SkinMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The base class settles the size of the box here, so centring has to follow it. On a
        // screen 1920 wide a box of 400 lands 760 from the left.
        QMessageBox::showEvent(event);
        const QRect area = screen()->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
};

}  // namespace

void TbsSkinMessage::MessageDlg(const std::string& big5Text, TMsgDlgType type, TMsgDlgButtons buttons) {
    const DialogKind kind = kindOf(type);
    SkinMessageBox box(kind.icon, QString::fromLatin1(kind.caption), toQt(big5Text), qtButtons(buttons),
                       QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // the system's texts, never markup
    box.setWindowModality(Qt::ApplicationModal);
    // An empty font name means no font was set, and the box keeps the one it has.
    if (!defaultFont_.Name.empty()) box.setFont(qtFont(defaultFont_));
    for (QAbstractButton* button : box.buttons()) {
        if (!defaultButtonFont_.Name.empty()) button->setFont(qtFont(defaultButtonFont_));
        // A lone button answers both Enter and Escape, whatever its role.
        if (box.buttons().size() == 1) {
            box.setDefaultButton(static_cast<QPushButton*>(button));
            box.setEscapeButton(button);
        }
    }
    // Declared after the box so that it is destroyed before it; the frame's destructor still uses
    // the window.
    std::unique_ptr<SkinFrame> frame;
    if (skinData_ != nullptr) {
        box.setStyleSheet(skinData_->StyleSheet());
        // With an empty icon set and no resizing, the caption offers only the close button.
        frame = std::make_unique<SkinFrame>(&box, TbsBorderIcons{}, false);
        TFont caption = defaultFont_;
        caption.Bold = true;
        caption.Color = clBtnText;
        TFont inactive = caption;
        inactive.Color = clBtnShadow;
        frame->setCaptionFonts(caption, inactive);
    }
    // It has to sound before exec(), which returns only when the box is closed.
    if (beep_) forms::Beep();  // the free function, not the setting of the same name
    box.exec();
}

}  // namespace forms
