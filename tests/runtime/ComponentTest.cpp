/*
 * Checks how components that own each other are loaded, freed and taken off their owner's list.
 * Probes write their name to a shared log when loaded and with a tilde when destroyed, so one
 * comparison covers the whole order.
 */
#include "runtime/Component.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Log = std::vector<std::string>;

class Probe : public rtl::Component {
public:
    Probe(Component* owner, std::string name, Log& log) : Component(owner, std::move(name)), log_(log) {}
    ~Probe() override { log_.push_back("~" + name()); }
    void loaded() override { log_.push_back(name()); }

private:
    Log& log_;
};

// Throws when the base is already built and listed with the owner, so the base's destructor has to
// take it off the list again.
class Failing : public rtl::Component {
public:
    explicit Failing(Component* owner) : Component(owner, "failing") { throw std::runtime_error("bad"); }
};

// root { a { a1, a2 }, b }
struct Tree {
    // Members are initialised from top to bottom, which sets the creation order: root, a, a1, a2,
    // b. The log comes first because the probes refer to it.
    Log log;
    Probe* root = new Probe(nullptr, "root", log);
    Probe* a = root->make<Probe>("a", log);
    Probe* a1 = a->make<Probe>("a1", log);
    Probe* a2 = a->make<Probe>("a2", log);
    Probe* b = root->make<Probe>("b", log);
};

TEST(Component, LoadsInCreationOrderOwnedFirst) {
    Tree t;
    t.root->loadAll();
    EXPECT_EQ(t.log, (Log{"a1", "a2", "a", "b", "root"}));
    delete t.root;
}

// A probe logs in its own destructor, before the base frees what it owns; so an owner appears
// ahead of its children.
TEST(Component, FreesOwnedLastCreatedFirst) {
    Tree t;
    delete t.root;
    EXPECT_EQ(t.log, (Log{"~root", "~b", "~a", "~a2", "~a1"}));
}

TEST(Component, DeletedComponentLeavesItsOwner) {
    Tree t;
    delete t.a1;
    EXPECT_EQ(t.a->components(), (std::vector<rtl::Component*>{t.a2}));
    EXPECT_THROW(t.root->make<Failing>(), std::runtime_error);
    EXPECT_EQ(t.root->components(), (std::vector<rtl::Component*>{t.a, t.b}));
    delete t.root;  // must not free a1 or the failed component again
    EXPECT_EQ(t.log, (Log{"~a1", "~root", "~b", "~a", "~a2"}));
}

}  // namespace
