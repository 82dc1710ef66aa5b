#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

// Base for objects that signals, tweens and timers hold by plain pointer: they can tell afterwards
// whether the object still lives. Copies get a life of their own. The life is made when first asked
// for: most scene nodes are never watched, and a load makes thousands of them. Game thread only.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::weak_ptr<void> lifeToken() const {
        if (!_life) _life = std::make_shared<char>(0);
        return _life;
    }

private:
    mutable std::shared_ptr<char> _life;
};

namespace signal_detail {

// Whether an object passed to a signal can be watched for its death.
template <class T>
std::weak_ptr<void> watch(T* obj) {
    if constexpr (std::is_base_of_v<Trackable, T>) {
        return obj ? static_cast<const Trackable*>(obj)->lifeToken() : std::weak_ptr<void>();
    } else {
        return {};
    }
}

// A member-function pointer kept as bytes, so bindings of any class compare without templates.
struct MethodKey {
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};

    template <class M>
    static MethodKey of(M method) {
        static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large");
        MethodKey k;
        k.type = &typeid(M);
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    bool operator==(const MethodKey& o) const {
        return type && o.type && *type == *o.type && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }
};

}  // namespace signal_detail

// A multicast event. A binding is (object, method) and compares equal as such. A raise calls the
// bindings present when it starts, in the order they were added; bindings added or removed by a handler
// take effect from the next raise. A binding added twice runs twice and is removed one occurrence at a
// time. A binding whose object has died (a Trackable, or one given as a shared_ptr) is skipped.
template <class... Args>
class Signal {
public:
    using Id = std::size_t;

    Signal() = default;
    // A copied object starts with no subscribers: bindings belong to the object that took them.
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

    // obj may be of a class derived from the method's; the binding is kept as the method's class.
    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<O*, T*>
    void add(O* obj, R (T::*method)(P...)) {
        _add(static_cast<T*>(obj), method, signal_detail::watch(obj), false);
    }
    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<const O*, const T*>
    void add(const O* obj, R (T::*method)(P...) const) {
        _add(static_cast<const T*>(obj), method, signal_detail::watch(obj), false);
    }
    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<O*, T*>
    void add(const std::shared_ptr<O>& obj, R (T::*method)(P...)) {
        _add(static_cast<T*>(obj.get()), method, std::weak_ptr<void>(obj), true);
    }

    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<const O*, const T*>
    bool remove(const O* obj, R (T::*method)(P...)) {
        return _remove(static_cast<const T*>(obj), signal_detail::MethodKey::of(method));
    }
    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<const O*, const T*>
    bool remove(const O* obj, R (T::*method)(P...) const) {
        return _remove(static_cast<const T*>(obj), signal_detail::MethodKey::of(method));
    }
    template <class O, class T, class R, class... P>
    requires std::is_convertible_v<const O*, const T*>
    bool remove(const std::shared_ptr<O>& obj, R (T::*method)(P...)) {
        return _remove(static_cast<const T*>(obj.get()), signal_detail::MethodKey::of(method));
    }

    template <class O, class T, class M>
    requires std::is_convertible_v<const O*, const T*>
    int count(const O* obj, M T::*method) const {
        auto key = signal_detail::MethodKey::of(method);
        const void* target = static_cast<const T*>(obj);
        int n = 0;
        for (const auto& b : *_list)
            if (b.object == target && b.key == key) ++n;
        return n;
    }

    // A free handler (a lambda); removed through the id it returns. An owner given here that dies
    // stops the handler from running.
    Id connect(std::function<void(Args...)> fn, const Trackable* owner = nullptr) {
        Binding b;
        b.fn = std::move(fn);
        b.id = ++_nextId;
        if (owner) {
            b.life = owner->lifeToken();
            b.watched = true;
        }
        _mutable().push_back(std::move(b));
        return _nextId;
    }
    bool disconnect(Id id) {
        auto& list = _mutable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == id && it->object == nullptr) {
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    // Bindings whose object has died are dropped when a raise starts (not after it: a handler may
    // destroy the signal itself), so a long-lived signal does not keep one binding per object that
    // ever listened.
    void raise(Args... args) const {
        if (_list->empty()) return;
        _dropDead();
        // Holding the list keeps it unchanged for this raise: a handler's change copies it first.
        std::shared_ptr<const std::vector<Binding>> snapshot = _list;
        for (const Binding& b : *snapshot) {
            if (b.watched && b.life.expired()) continue;
            b.fn(args...);
        }
    }
    void operator()(Args... args) const { raise(std::forward<Args>(args)...); }

    bool empty() const { return _list->empty(); }
    std::size_t size() const { return _list->size(); }
    void clear() { _list = std::make_shared<std::vector<Binding>>(); }

private:
    struct Binding {
        const void* object = nullptr;
        signal_detail::MethodKey key;
        std::function<void(Args...)> fn;
        std::weak_ptr<void> life;
        bool watched = false;
        Id id = 0;
    };

    template <class T, class M>
    void _add(T* obj, M method, std::weak_ptr<void> life, bool forceWatch) {
        Binding b;
        b.object = obj;
        b.key = signal_detail::MethodKey::of(method);
        // Watched when the object can report its death (a Trackable, or given as a shared_ptr).
        b.watched = forceWatch || !life.expired();
        b.life = std::move(life);
        b.fn = [obj, method](Args... args) {
            (void)sizeof...(args);
            if constexpr (std::is_invocable_v<M, T*, Args...>) {
                (obj->*method)(args...);
            } else {
                static_assert(std::is_invocable_v<M, T*>, "handler must take the signal's arguments or none");
                (obj->*method)();
            }
        };
        _mutable().push_back(std::move(b));
    }

    bool _remove(const void* obj, const signal_detail::MethodKey& key) {
        for (std::size_t i = 0; i < _list->size(); ++i) {
            const Binding& b = (*_list)[i];
            if (b.object == obj && b.key == key) {
                auto& list = _mutable();
                list.erase(list.begin() + std::ptrdiff_t(i));
                return true;
            }
        }
        return false;
    }

    void _dropDead() const {
        auto dead = [](const Binding& b) { return b.watched && b.life.expired(); };
        if (std::none_of(_list->begin(), _list->end(), dead)) return;
        std::erase_if(_mutable(), dead);
    }

    std::vector<Binding>& _mutable() const {
        // Copy on write: a raise in progress keeps the list it started with.
        if (_list.use_count() > 1) _list = std::make_shared<std::vector<Binding>>(*_list);
        return *_list;
    }

    // Mutable so a raise (const for its callers) can drop dead bindings.
    mutable std::shared_ptr<std::vector<Binding>> _list = std::make_shared<std::vector<Binding>>();
    Id _nextId = 0;
};

}  // namespace platform
