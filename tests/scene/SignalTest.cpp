/*
 * Pins down how Signal treats its bindings: they run in the order they were added, changes made by
 * a handler wait for the next raise, and bindings of dead objects are skipped and then dropped.
 * Handlers write to the shared g_log, which SetUp clears, so comparing the whole log checks order,
 * arguments and number of calls at once. A signal notices a death through the Trackable base, a
 * shared_ptr, or the owner passed to connect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Signal.h"

using platform::Signal;

namespace {

std::vector<std::string> g_log;

// The two pointers own nothing. They serve the handlers that change the signal during a raise, and
// must be set before such a handler runs.
struct Listener : platform::Trackable {
    std::string name;
    Signal<int>* signal = nullptr;
    Listener* other = nullptr;
    explicit Listener(std::string n) : name(std::move(n)) {}

    void HandleValue(int v) { g_log.push_back(name + ":" + std::to_string(v)); }
    void HandlePlain() { g_log.push_back(name + ":plain"); }
    // Logs first, then removes both its own running binding and one that is still waiting its
    // turn.
    void HandleRemoveSelfAndOther(int v) {
        HandleValue(v);
        signal->remove(this, &Listener::HandleRemoveSelfAndOther);
        signal->remove(other, &Listener::HandleValue);
    }
    void HandleAddOther(int v) {
        HandleValue(v);
        signal->add(other, &Listener::HandleValue);
    }
};

// Not trackable: the signal cannot know when it dies unless it is given as a shared_ptr.
struct Plain {
    int calls = 0;
    void HandleValue(int) { ++calls; }
};

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(SignalTest, CallsBindingsInOrderWithArgumentsOrNone) {
    Signal<int> s;
    Listener a("a"), b("b");
    s.add(&b, &Listener::HandleValue);
    s.add(&a, &Listener::HandleValue);
    // A method without parameters can be bound to a signal that carries a value; the value is
    // simply not passed.
    s.add(&a, &Listener::HandlePlain);
    s.raise(7);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:7", "a:7", "a:plain"}));
}

TEST_F(SignalTest, BindingsCompareByObjectAndMethod) {
    Signal<int> s;
    Listener a("a"), b("b");
    s.add(&a, &Listener::HandleValue);
    s.add(&b, &Listener::HandleValue);
    s.add(&a, &Listener::HandlePlain);
    EXPECT_FALSE(s.remove(&a, &Listener::HandleAddOther));  // never added
    EXPECT_TRUE(s.remove(&a, &Listener::HandleValue));
    // Removing the same method of a leaves b's binding alone, since the object is part of the
    // comparison.
    EXPECT_EQ(s.count(&b, &Listener::HandleValue), 1);
    s.raise(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:1", "a:plain"}));
}

TEST_F(SignalTest, BindingAddedTwiceRunsTwiceAndIsRemovedOneAtATime) {
    Signal<int> s;
    Listener a("a");
    s.add(&a, &Listener::HandleValue);
    s.add(&a, &Listener::HandleValue);
    s.raise(1);
    EXPECT_EQ(g_log.size(), 2u);
    // Takes off one of the two equal bindings, so the next raise still calls a once.
    EXPECT_TRUE(s.remove(&a, &Listener::HandleValue));
    g_log.clear();
    s.raise(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:2"}));
    EXPECT_TRUE(s.remove(&a, &Listener::HandleValue));
    EXPECT_FALSE(s.remove(&a, &Listener::HandleValue));
    EXPECT_TRUE(s.empty());
}

TEST_F(SignalTest, RemovalsByAHandlerTakeEffectFromTheNextRaise) {
    Signal<int> s;
    Listener a("a"), b("b");
    a.signal = &s;
    a.other = &b;
    s.add(&a, &Listener::HandleRemoveSelfAndOther);
    s.add(&b, &Listener::HandleValue);
    s.raise(1);
    // b was removed by a, yet still runs in the raise that was under way.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "b:1"}));
    g_log.clear();
    s.raise(2);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SignalTest, AdditionsByAHandlerTakeEffectFromTheNextRaise) {
    Signal<int> s;
    Listener a("a"), b("b");
    a.signal = &s;
    a.other = &b;
    s.add(&a, &Listener::HandleAddOther);
    s.raise(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:1"}));
    g_log.clear();
    s.raise(2);
    // This raise adds b a second time, yet b logs once: the new binding waits for the raise after
    // this one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(SignalTest, BindingOfADeadObjectIsSkipped) {
    Signal<int> s;
    Listener a("a");
    auto doomed = std::make_unique<Listener>("doomed");
    s.add(doomed.get(), &Listener::HandleValue);
    s.add(&a, &Listener::HandleValue);
    // The listener dies without being removed from the signal, so its binding is still there when
    // the signal is raised.
    doomed.reset();
    s.raise(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:3"}));

    Signal<int> t;
    auto shared = std::make_shared<Plain>();
    t.add(shared, &Plain::HandleValue);
    t.raise(1);
    EXPECT_EQ(shared->calls, 1);
    shared.reset();
    t.raise(2);  // would touch freed memory under the sanitizer if it were called
}

TEST_F(SignalTest, DerivedObjectBindsAMethodOfItsBase) {
    struct Special : Listener {
        Special() : Listener("special") {}
    };
    Signal<int> s;
    Special sp;
    s.add(&sp, &Listener::HandleValue);
    // Looking through the base pointer finds the binding added through the derived one.
    EXPECT_EQ(s.count(static_cast<Listener*>(&sp), &Listener::HandleValue), 1);
    s.raise(4);
    EXPECT_TRUE(s.remove(&sp, &Listener::HandleValue));
    s.raise(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"special:4"}));
}

TEST_F(SignalTest, FreeHandlersDisconnectByIdAndStopWithTheirOwner) {
    Signal<int> s;
    int sum = 0;
    auto id = s.connect([&](int v) { sum += v; });
    auto owner = std::make_unique<Listener>("owner");
    // The factor of 100 tells the handlers apart: 1 + 100 = 101 means each ran once. A later stray
    // call would give 102 or 201.
    s.connect([&](int v) { sum += 100 * v; }, owner.get());
    s.raise(1);
    EXPECT_EQ(sum, 101);
    owner.reset();
    EXPECT_TRUE(s.disconnect(id));
    s.raise(1);
    EXPECT_EQ(sum, 101);
}

// The first handler destroys the signal and, with it, the list being walked. The raise must
// therefore keep what it needs by itself, so that the second handler still runs. The counter and
// the owner pointer are locals of the test and stay valid.
TEST_F(SignalTest, SignalDestroyedByItsOwnHandlerFinishesTheRaise) {
    struct Owner : platform::Trackable {
        Signal<> signal;
    };
    auto owner = std::make_unique<Owner>();
    int calls = 0;
    owner->signal.connect([&] {
        ++calls;
        owner.reset();
    });
    owner->signal.connect([&] { ++calls; });
    owner->signal.raise();
    EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

// A process-wide signal outlives the screens that listen to it: their bindings must not pile up.
TEST_F(SignalTest, RaiseDropsTheBindingsOfDeadObjects) {
    Signal<int> s;
    Listener keeper("keeper");
    s.add(&keeper, &Listener::HandleValue);
    int freeCalls = 0;
    for (int i = 0; i < 50; ++i) {
        auto screen = std::make_unique<Listener>("screen");
        s.add(screen.get(), &Listener::HandleValue);
        s.connect([&](int) { ++freeCalls; }, screen.get());
        auto shared = std::make_shared<Plain>();
        s.add(shared, &Plain::HandleValue);
    }
    // The keeper plus 50 rounds of three bindings make 151. The objects died at the end of each
    // round, but adding does not clear out their bindings; the raise below does.
    EXPECT_EQ(s.size(), 151u);
    s.raise(1);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(freeCalls, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"keeper:1"}));

    // A binding that dies during a raise is skipped then, and dropped by the next one.
    auto victim = std::make_unique<Listener>("victim");
    // Runs before the victim's binding, which was added later, so the victim is dead when its turn
    // comes. Resetting the empty pointer in later raises does nothing.
    s.connect([&](int) { victim.reset(); });
    s.add(victim.get(), &Listener::HandleValue);
    s.raise(2);
    // The keeper, the resetting handler and the dead victim's binding are still counted; the next
    // raise brings this down to 2.
    EXPECT_EQ(s.size(), 3u);
    s.raise(3);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"keeper:1", "keeper:2", "keeper:3"}));
    // Unwatched bindings (plain objects, free handlers without an owner) are kept.
    Plain plain;
    s.add(&plain, &Plain::HandleValue);
    s.raise(4);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(plain.calls, 1);
}

}  // namespace
