#include "forms/Graphics.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPalette>

#include "forms/QtText.h"

namespace forms {

namespace {

// The one place where the form's faces meet this system's: sans faces by Liberation Sans, which
// keeps Arial's widths, Ming faces by AR PL UMing; Chinese text in a Latin face takes the Ming
// face, as it does on the system the forms were drawn for.
void installFontSubstitutes() {
    static const bool installed = [] {
        const QStringList chinese = {QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Micro Hei")};
        const QStringList sans = QStringList{QStringLiteral("Liberation Sans")} + chinese;
        QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QString::fromUtf8("細明體"), chinese);
        QFont::insertSubstitutions(QString::fromUtf8("新細明體"), chinese);
        return true;
    }();
    (void)installed;
}

}  // namespace

QColor qtColor(TColor color) {
    if ((color & 0x80000000u) == 0) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette palette = QApplication::palette();
    switch (color) {
    case clBtnFace: return palette.color(QPalette::Button);
    case clBtnShadow: return palette.color(QPalette::Dark);
    case clBtnText: return palette.color(QPalette::ButtonText);
    default: return palette.color(QPalette::WindowText);
    }
}

QFont qtFont(const TFont& font) {
    installFontSubstitutes();
    QFont result(toQt(font.Name));
    result.setBold(font.Bold);
    if (font.Height < 0) {
        result.setPixelSize(-font.Height);
        return result;
    }
    // A cell height: the em that gives the face's ascent and descent that height together.
    result.setPixelSize(100);
    const QFontMetricsF metrics(result);
    result.setPixelSize(qMax(1, qRound(font.Height * 100 / (metrics.ascent() + metrics.descent()))));
    return result;
}

}  // namespace forms
