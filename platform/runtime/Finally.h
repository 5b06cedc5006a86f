// Clean-up that runs on every way out of a scope, the normal one and a failure alike.
#pragma once

#include <utility>

namespace rtl {

template <class F>
class Finally {
public:
    explicit Finally(F cleanUp) : cleanUp_(std::move(cleanUp)) {}
    ~Finally() { cleanUp_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F cleanUp_;
};

}  // namespace rtl
