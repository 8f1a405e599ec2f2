#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace wexa {

// The error half of a Result, made with wexa::fail(error) so that a Result
// whose value and error types are the same stays unambiguous.
template <typename E> struct Failed {
    E error;
};

template <typename E> Failed<std::decay_t<E>> fail(E&& error) { return { std::forward<E>(error) }; }

// A value or the reason there is none. Coroutines return it instead of
// throwing (std::expected does not compile as a QCoro task value on GCC 12).
template <typename T, typename E> class Result {
public:
    Result(T value)
        : m_data(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failed<E> failed)
        : m_data(std::in_place_index<1>, std::move(failed.error))
    {
    }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_data); }
    T& value() & { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(m_data); }

    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, E> m_data;
};

// A Result of an operation that gives nothing back when it succeeds.
template <typename E> class Result<void, E> {
public:
    Result() = default;
    Result(Failed<E> failed)
        : m_error(std::move(failed.error))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};

} // namespace wexa
