// A set of a few enumerated values, written {mbOK} or {biMinimize, biMaximize}.
#pragma once

#include <initializer_list>

namespace forms {

template <typename Enum>
class TSet {
public:
    TSet() = default;
    TSet(std::initializer_list<Enum> members) {
        for (Enum member : members) bits_ |= 1u << member;
    }
    bool Contains(Enum member) const { return (bits_ & (1u << member)) != 0; }

private:
    unsigned bits_ = 0;
};

}  // namespace forms
