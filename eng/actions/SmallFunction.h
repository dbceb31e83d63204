#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

// A copyable callable like std::function, with room for Capacity bytes of
// captures inside the object: the closures of game callbacks (a few pointers,
// a count and some flags) are kept without a heap allocation. Larger ones,
// and closures that cannot move without throwing (one that captured a const
// reference by copy holds a const member: capture it as `x = x`), still work
// and go to the heap.
template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) SmallFunction(F&& f) {
        using D = std::decay_t<F>;
        // An empty std::function or a null pointer stays empty, as it would in std::function.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (fitsInside<D>()) {
            m_object = ::new (static_cast<void*>(m_buffer)) D(std::forward<F>(f));
        } else {
            m_object = new D(std::forward<F>(f));
        }
        m_ops = &kOps<D>;
    }

    SmallFunction(const SmallFunction& other) {
        if (other.m_ops) other.m_ops->copy(other.m_object, *this);
    }
    SmallFunction(SmallFunction&& other) noexcept { take(other); }
    SmallFunction& operator=(const SmallFunction& other) {
        if (this != &other) {
            SmallFunction copy(other);
            reset();
            take(copy);
        }
        return *this;
    }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~SmallFunction() { reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }

    // Calling an empty one throws std::bad_function_call, as std::function does.
    R operator()(Args... args) const {
        if (!m_ops) throw std::bad_function_call();
        return m_ops->invoke(m_object, std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    struct Ops {
        R (*invoke)(void* object, Args&&... args);
        void (*copy)(const void* object, SmallFunction& to);
        // Moves an object kept inside `from` into `to`'s buffer; null for heap objects.
        void (*relocate)(SmallFunction& from, SmallFunction& to) noexcept;
        void (*destroy)(SmallFunction& self) noexcept;
    };

    template <class D>
    static constexpr bool fitsInside() {
        return sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static R invokeAs(void* object, Args&&... args) {
        return std::invoke(*static_cast<D*>(object), std::forward<Args>(args)...);
    }
    template <class D>
    static void copyAs(const void* object, SmallFunction& to) {
        const D& source = *static_cast<const D*>(object);
        if constexpr (fitsInside<D>()) {
            to.m_object = ::new (static_cast<void*>(to.m_buffer)) D(source);
        } else {
            to.m_object = new D(source);
        }
        to.m_ops = &kOps<D>;
    }
    template <class D>
    static void relocateAs(SmallFunction& from, SmallFunction& to) noexcept {
        if constexpr (fitsInside<D>()) {
            D* source = static_cast<D*>(from.m_object);
            to.m_object = ::new (static_cast<void*>(to.m_buffer)) D(std::move(*source));
            source->~D();
        }
    }
    template <class D>
    static void destroyAs(SmallFunction& self) noexcept {
        if constexpr (fitsInside<D>()) {
            static_cast<D*>(self.m_object)->~D();
        } else {
            delete static_cast<D*>(self.m_object);
        }
    }
    template <class D>
    static constexpr Ops kOps{&invokeAs<D>, &copyAs<D>, fitsInside<D>() ? &relocateAs<D> : nullptr,
                              &destroyAs<D>};

    void take(SmallFunction& other) noexcept {
        if (!other.m_ops) return;
        if (other.m_ops->relocate) {
            other.m_ops->relocate(other, *this);
        } else {
            m_object = other.m_object;
        }
        m_ops = other.m_ops;
        other.m_object = nullptr;
        other.m_ops = nullptr;
    }
    void reset() noexcept {
        if (!m_ops) return;
        m_ops->destroy(*this);
        m_object = nullptr;
        m_ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_buffer[Capacity];
    void* m_object = nullptr;
    const Ops* m_ops = nullptr;
};

}  // namespace eng
