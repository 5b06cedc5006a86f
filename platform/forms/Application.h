// The application object: the one QApplication of the process, the forms it created, and the
// error dialogs through which every event handler's exception ends.
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QApplication;

namespace rtl {
class Component;
}

namespace forms {

class TForm;

using TNotifyEvent = std::function<void(rtl::Component* sender)>;

class TApplication {
public:
    // argv is copied; Qt sees none of the arguments, only the program name.
    TApplication(int argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program file's name up to its first ".", capitalised as "Ostrel".
    std::string Title() const { return title_; }
    // 0: the program path as started; 1 and up: the arguments in Big5; "" past the last.
    std::string ParamStr(int index) const;

    // Creates a form (whose constructor builds and loads its components); the first becomes the
    // main form. A failure shows the fatal-error box and makes Run() end the program with 1.
    template <class F>
    bool CreateForm(F*& ref) {
        static_assert(std::is_base_of_v<TForm, F>);
        ref = nullptr;
        try {
            auto form = std::make_unique<F>();
            F* created = form.get();
            adopt(std::move(form));
            ref = created;
            return true;
        } catch (...) {
            failStartup(std::current_exception());
        }
        return false;
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the event loop until it closes; then frees the forms.
    int Run();

    void ShowException(const std::exception& e);
    // Every event reaches its handler through here, so no exception crosses Qt's event loop.
    void Invoke(const TNotifyEvent& handler, rtl::Component* sender);

private:
    // The program's resources, and its icon as the icon of every window and of the task bar.
    static void useProgramResources();
    void adopt(std::unique_ptr<TForm> form);
    void freeForms();
    void failStartup(const std::exception_ptr& error);

    // Qt keeps referring to its argc and argv for as long as it runs.
    std::string qtProgramName_;
    int qtArgc_ = 1;
    std::array<char*, 2> qtArgv_{};
    std::unique_ptr<QApplication> ownedQt_;
    std::string programPath_;
    std::vector<std::string> arguments_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    int exitCode_ = 0;
};

extern TApplication* Application;

}  // namespace forms
