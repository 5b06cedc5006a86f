// The system's text is Big5; Qt's is Unicode. Texts cross over only where Qt shows or reads them.
#pragma once

#include <QString>
#include <string>

#include "runtime/Big5.h"

namespace forms {

inline QString toQt(const std::string& big5) { return QString::fromStdString(rtl::utf8FromBig5(big5)); }
inline std::string fromQt(const QString& text) { return rtl::big5FromUtf8(text.toStdString()); }

}  // namespace forms
