// What the forms tests share: one QApplication for the whole test program, an application
// object per case, and a catcher that reads and closes the modal boxes the code opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Form.h"

namespace formstest {

// Qt allows one QApplication per process; the application objects of the cases find it and use
// it. It lives until the process ends.
inline void startQt() {
    static int argc = 1;
    static char name[] = "forms_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* qt = new QApplication(argc, argv);
    (void)qt;
}

struct QtStarted {
    QtStarted() { startQt(); }
};

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int otherVisibleWindows;
    Qt::TextFormat format;
};

// Each modal message box is recorded and closed as soon as it is up; afterBox runs after each.
class ModalBoxCatcher {
public:
    explicit ModalBoxCatcher(std::function<void()> afterBox = {}) : afterBox_(std::move(afterBox)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(0);
    }
    const std::vector<SeenBox>& boxes() const { return boxes_; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        int others = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != box && window->isVisible()) ++others;
        boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), others, box->textFormat()});
        box->done(0);
        if (afterBox_) afterBox_();
    }

    QTimer timer_;
    std::function<void()> afterBox_;
    std::vector<SeenBox> boxes_;
};

class FormsFixture : public testing::Test {
protected:
    FormsFixture() : app_(argc_, argv_) {}

    QtStarted qt_;
    int argc_ = 1;
    char program_[32] = "/opt/ostrel/Ostrel";
    char* argv_[2] = {program_, nullptr};
    forms::TApplication app_;
};

inline QString utf8(const char* text) { return QString::fromUtf8(text); }

// The Ostrel skin, stored compressed, in skin data of the form's (loaded with the form).
inline forms::TbsSkinData* ostrelSkin(forms::TForm& form) {
    auto* skin = form.make<forms::TbsCompressedStoredSkin>("Skin");
    skin->SetFileName(":/skins/ostrel/skin.qss");
    auto* skinData = form.make<forms::TbsSkinData>("SkinData");
    skinData->SetCompressedStoredSkin(skin);
    return skinData;
}

// The form framed as the main form is: a client panel, and the skin form with its settings.
inline forms::TbsBusinessSkinForm* frameAsTheMainForm(forms::TForm& form) {
    using namespace forms;
    form.make<TbsSkinPanel>("Panel")->SetAlign(alClient);
    auto* skinForm = form.make<TbsBusinessSkinForm>("SkinForm");
    skinForm->SetBorderIcons({biSystemMenu, biMinimize, biMaximize, biRollUp});
    skinForm->SetMaximizeOnFullScreen(true);
    skinForm->SetMagnetic(true);
    skinForm->SetMagneticSize(5);
    skinForm->SetSkinData(ostrelSkin(form));
    form.loadAll();
    return skinForm;
}

// The faces in which the text shows characters without a glyph (as boxes); none when it reads.
inline std::vector<std::string> facesMissingGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<std::string> faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0) faces.push_back(run.rawFont().familyName().toStdString());
    return faces;
}

// Runs the event loop for a while, as a window's thread waiting in a local loop does.
inline void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace formstest
