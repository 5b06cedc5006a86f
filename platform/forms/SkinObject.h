// The skin object that draws a widget: the skin's style sheet selects widgets by it.
#pragma once

#include <string>

class QWidget;

namespace forms {

// An empty name leaves the widget in its plain look.
void setSkinObject(QWidget* widget, const std::string& name);
std::string skinObject(const QWidget* widget);

}  // namespace forms
