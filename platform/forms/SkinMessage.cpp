/*
 * Shows message boxes for the skin message component. The requested buttons are kept as a bit set,
 * then translated into Qt's flags when the box is built; the message type picks icon and caption.
 */
#include <QApplication>
#include <QMessageBox>

#include "forms/Controls.h"
#include "forms/QtText.h"

namespace forms {

TMsgDlgButtons::TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    // One bit per button, so {mbYes, mbNo} gives 1 | 2 = 3 and a repeated button changes nothing.
    for (TMsgDlgBtn button : buttons) bits_ |= 1u << button;
}

namespace {

struct DialogKind {
    QMessageBox::Icon icon;
    const char* caption;
};

DialogKind kindOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return {QMessageBox::Warning, "Warning"};
    case mtError: return {QMessageBox::Critical, "Error"};
    case mtInformation: return {QMessageBox::Information, "Information"};
    case mtConfirmation: break;
    }
    // Confirmations land here, and so would a value outside the enumeration.
    return {QMessageBox::Question, "Confirm"};
}

QMessageBox::StandardButtons qtButtons(const TMsgDlgButtons& buttons) {
    QMessageBox::StandardButtons result;
    if (buttons.Contains(mbYes)) result |= QMessageBox::Yes;
    if (buttons.Contains(mbNo)) result |= QMessageBox::No;
    if (buttons.Contains(mbOK)) result |= QMessageBox::Ok;
    if (buttons.Contains(mbCancel)) result |= QMessageBox::Cancel;
    // An empty set still gets an OK button to close the box with.
    return result == QMessageBox::NoButton ? QMessageBox::Ok : result;
}

}  // namespace

// Blocks until the user closes the box; which button was pressed is not reported.
void TbsSkinMessage::MessageDlg(const std::string& big5Text, TMsgDlgType type, TMsgDlgButtons buttons) {
    const DialogKind kind = kindOf(type);
    QMessageBox box(kind.icon, QString::fromLatin1(kind.caption), toQt(big5Text), qtButtons(buttons),
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // the system's texts, never markup
    if (beep_) QApplication::beep();
    box.exec();
}

}  // namespace forms
