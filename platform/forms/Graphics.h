// Colours and fonts as a form description gives them, and their Qt equivalents.
#pragma once

#include <cstdint>
#include <string>

class QColor;
class QFont;

namespace forms {

// 0x00BBGGRR for a colour of its own; 0x80000000 plus the index for a system colour.
using TColor = std::uint32_t;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clBtnText = 0x80000012;
inline constexpr TColor clCream = 0x00F0FBFF;

QColor qtColor(TColor color);

struct TFont {
    std::string Name;  // Big5, as every text of the system
    // Positive: the height of the character cell; negative: of the characters alone (the em).
    int Height = -11;
    bool Bold = false;
    TColor Color = clWindowText;
};

// The font itself; faces this system lacks are replaced by substitutes of like metrics, with a
// Chinese face behind every one for the characters it has no glyph for.
QFont qtFont(const TFont& font);

}  // namespace forms
