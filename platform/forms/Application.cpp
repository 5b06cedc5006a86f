#include "forms/Application.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "forms/Form.h"
#include "forms/QtText.h"
#include "runtime/Exception.h"

// The skins and pictures compiled into the program. Naming their initialisers here keeps them
// in every program that has an application object, although no code refers to them otherwise.
static void initProgramResources() {
    Q_INIT_RESOURCE(art);
    Q_INIT_RESOURCE(plain_skin);
    Q_INIT_RESOURCE(compressed_skin);
}

namespace forms {

TApplication* Application = nullptr;

namespace {

std::string titleFromProgramPath(const std::string& path) {
    // Lower-cased as Unicode, before the conversion: a Big5 trail byte can look like a capital.
    QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName().section('.', 0, 0);
    if (!name.isEmpty()) name = name.left(1) + name.mid(1).toLower();
    return fromQt(name);
}

using FullStopRule = std::string (*)(const std::string&);

QString dialogText(const std::exception& e, FullStopRule fullStop = rtl::withFullStop) {
    if (const auto* own = dynamic_cast<const rtl::Exception*>(&e)) return toQt(fullStop(own->message()));
    return QString::fromUtf8(fullStop(e.what()));
}

QString dialogText(const std::exception_ptr& error, FullStopRule fullStop = rtl::withFullStop) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return dialogText(e, fullStop);
    } catch (...) {
        return QStringLiteral("Unknown exception.");
    }
}

void showCritical(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    // Messages quote server texts and bill numbers: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

TApplication::TApplication(int argc, char** argv) {
    if (argc > 0) programPath_ = argv[0];
    for (int i = 1; i < argc; ++i) arguments_.push_back(rtl::big5FromUtf8(argv[i]));
    title_ = titleFromProgramPath(programPath_);
    // Qt is given the program name alone: a bill number such as "-platform" or "-style" would
    // otherwise be taken as Qt's option, or end the program. Qt's platform is chosen through
    // QT_QPA_PLATFORM instead.
    qtProgramName_ = programPath_;
    qtArgv_[0] = qtProgramName_.data();
    // Qt allows one QApplication per process; an application object made while one exists
    // (as tests do, one per case) uses it.
    if (QCoreApplication::instance() == nullptr) ownedQt_ = std::make_unique<QApplication>(qtArgc_, qtArgv_.data());
    // The program ends when its main form closes, not when some last window does.
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    useProgramResources();
}

void TApplication::useProgramResources() {
    initProgramResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.png")));
}

TApplication::~TApplication() {
    freeForms();
    if (Application == this) Application = nullptr;
}

std::string TApplication::ParamStr(int index) const {
    if (index == 0) return programPath_;
    if (index < 0 || index > static_cast<int>(arguments_.size())) return {};
    return arguments_[static_cast<std::size_t>(index - 1)];
}

void TApplication::adopt(std::unique_ptr<TForm> form) {
    forms_.push_back(std::move(form));
    if (mainForm_ == nullptr) mainForm_ = forms_.back().get();
}

// The last created first, as components are freed; clear() would leave the order to the library.
void TApplication::freeForms() {
    while (!forms_.empty()) forms_.pop_back();
}

void TApplication::failStartup(const std::exception_ptr& error) {
    exitCode_ = 1;
    showCritical(QStringLiteral("Application Error"), dialogText(error, rtl::withFinalFullStop) + '\n');
}

int TApplication::Run() {
    if (exitCode_ != 0 || mainForm_ == nullptr) return exitCode_;
    // A start state asked for by a launcher (maximized, minimized) does not reach an X11
    // program, so the main form opens in its normal state.
    mainForm_->Show();
    // An OnShow handler may already have closed it; then no loop would ever end.
    if (mainForm_->Visible()) QApplication::exec();
    freeForms();
    mainForm_ = nullptr;
    return exitCode_;
}

void TApplication::ShowException(const std::exception& e) { showCritical(toQt(title_), dialogText(e)); }

void TApplication::Invoke(const TNotifyEvent& handler, rtl::Component* sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (...) {
        showCritical(toQt(title_), dialogText(std::current_exception()));
    }
}

}  // namespace forms
