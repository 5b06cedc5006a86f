#include "forms/SkinObject.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace forms {

namespace {
const char* const skinProperty = "skin";
}

void setSkinObject(QWidget* widget, const std::string& name) {
    widget->setProperty(skinProperty, QString::fromStdString(name));
    // A style sheet matches a property when the widget is polished.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

std::string skinObject(const QWidget* widget) { return widget->property(skinProperty).toString().toStdString(); }

}  // namespace forms
