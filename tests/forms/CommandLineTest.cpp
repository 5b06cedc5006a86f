// What reaches the program from its command line. A test program of its own: here the application
// object creates the process's QApplication, as the program's main block does.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "forms/Application.h"

namespace {

TEST(CommandLine, EveryArgumentIsTheProgramsAndNoneIsTakenByQt) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Each of these is an option to Qt: taken by it, "-platform nowhere" would end the program
    // and "-reverse" would turn the window right to left.
    std::vector<std::string> words = {"/opt/ostrel/Ostrel", "-platform", "nowhere", "-style", "-reverse", "-session"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    forms::TApplication app(static_cast<int>(words.size()), argv.data());

    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(app.ParamStr(static_cast<int>(i)), words[i]) << i;
    EXPECT_EQ(QCoreApplication::arguments(), QStringList{"/opt/ostrel/Ostrel"});
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    // Tests and tools choose the platform through the environment, which still works.
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

}  // namespace
