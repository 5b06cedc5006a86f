// A second program for the tests that need two at once: the program itself, started with the
// bill number given, pressing "確定轉出" as soon as its window is open. Every message box is
// printed as "<title>: <text>" and closed; after an error the window is closed too, so that the
// program always ends.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "FrmOstrel.h"
#include "Ostrel.h"

int main(int argc, char** argv) {
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    bool pressed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("%s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            std::fflush(stdout);
            const bool failed = box->icon() == QMessageBox::Critical;
            box->done(0);
            if (failed) QTimer::singleShot(0, [] { FormOstrel->Close(); });
        } else if (!pressed && FormOstrel != nullptr && FormOstrel->Visible()) {
            pressed = true;
            // A click of its own, so that this timer goes on closing boxes during the transfer.
            QTimer::singleShot(0, [] { static_cast<QPushButton*>(FormOstrel->bsSkinButton2->widget())->click(); });
        }
    });
    driver.start(10);
    return runOstrel(argc, argv);
}
