#include "runtime/Component.h"

#include <algorithm>

namespace rtl {

Component::Component(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

Component::~Component() {
    // Each owned component takes itself off the list as it goes, last created first.
    while (!components_.empty()) delete components_.back();
    if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void Component::loadAll() {
    // By index: a loaded() step may create further components.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->loadAll();
    loaded();
}

}  // namespace rtl
