// Components as a form description holds them: named, owned by their owner, created in stored
// order and freed with it (the last created first). After the whole description has been read
// the owner calls loaded() on each in creation order; stored Connected/Active act there.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rtl {

class Component {
public:
    explicit Component(Component* owner, std::string name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }
    const std::vector<Component*>& components() const { return components_; }

    // What the component does once the whole description is read (a stored Connected or Active
    // takes effect here, when everything it refers to exists); the default does nothing.
    virtual void loaded() {}
    // Runs loaded() on every owned component, in creation order, then on this one's own.
    void loadAll();

    // Creates a component owned by this one.
    template <typename T, typename... Args>
    T* make(Args&&... args) {
        return new T(this, std::forward<Args>(args)...);
    }

private:
    Component* owner_;
    std::string name_;
    std::vector<Component*> components_;
};

}  // namespace rtl
