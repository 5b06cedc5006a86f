// A delivery unit as the list holds it: "receiver,address,share percentage". The fields are
// neither quoted nor escaped; the byte 0x2C never occurs inside a Big5 character, so the item is
// split byte by byte at its first two commas.
#pragma once

#include <string>
#include <string_view>

struct DeliveryItem {
    std::string receiver;
    std::string address;
    std::string percentText;  // everything after the second comma, later commas included
};

DeliveryItem SplitDeliveryItem(std::string_view item);

// The share percentage read as a number, with no default: a text the number reading does not
// take fails with "'<text>' is not a valid floating point value".
double ReadSharePercent(const std::string& text);
