// An optional value held on the heap: a pointer's size where it is absent, as it nearly always is.
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace tolvex {

/// Reads and writes as `std::optional<T>` does, copies its value whole, but holds it apart, so
/// that a type carrying a rarely present large value (a dual dialogue's two columns on every
/// element of a script) stays small to move and copy. A moved-from one is empty.
template<typename T>
class BoxedOptional
{
public:
    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(const T &value) : m_value(std::make_unique<T>(value)) {}
    BoxedOptional(T &&value) : m_value(std::make_unique<T>(std::move(value))) {}
    BoxedOptional(const std::optional<T> &value) : m_value(value ? std::make_unique<T>(*value) : nullptr) {}
    BoxedOptional(const BoxedOptional &other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    BoxedOptional(BoxedOptional &&) noexcept = default;
    ~BoxedOptional() = default;

    BoxedOptional &operator=(const BoxedOptional &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    BoxedOptional &operator=(BoxedOptional &&) noexcept = default;
    BoxedOptional &operator=(std::nullopt_t)
    {
        m_value.reset();
        return *this;
    }
    BoxedOptional &operator=(const T &value)
    {
        m_value = std::make_unique<T>(value);
        return *this;
    }
    BoxedOptional &operator=(T &&value)
    {
        m_value = std::make_unique<T>(std::move(value));
        return *this;
    }

    [[nodiscard]] bool has_value() const noexcept { return m_value != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return m_value.get(); }
    const T *operator->() const { return m_value.get(); }

    T &value()
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    template<typename U>
    [[nodiscard]] T value_or(U &&fallback) const
    {
        return m_value ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }

    template<typename... Args>
    T &emplace(Args &&...args)
    {
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }
    void reset() noexcept { m_value.reset(); }

    friend bool operator==(const BoxedOptional &a, const BoxedOptional &b)
    {
        if (!a.m_value || !b.m_value)
            return !a.m_value && !b.m_value;
        return *a.m_value == *b.m_value;
    }
    friend bool operator==(const BoxedOptional &a, std::nullopt_t) { return !a.m_value; }

private:
    std::unique_ptr<T> m_value;
};

} // namespace tolvex
