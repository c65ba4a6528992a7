#pragma once

// How a step below the commands fails: it returns a Result, the value it
// made or the Failure that stopped it, and throws nothing. The shape is
// std::expected's, for a compiler that has it not yet: has_value() or a
// test as bool, value() or * and -> for the value (value_or for a
// default), error() for the failure.

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace draftpen {

// What failed, as the row-24 line says it: "permission denied", "the
// printer took nothing for 10 seconds".
struct Failure {
    std::string reason;
    // The system's error number where the system refused the step, else 0:
    // the command-line tools print the system's own text for it.
    int error = 0;
};

// An optional compares itself with a Result, by the value it holds.
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Made from a Failure, so that `return fail("why");` serves a Result of any type.
struct Unexpected {
    Failure failure;
};
inline Unexpected fail(std::string reason, int error = 0) { return {Failure{std::move(reason), error}}; }
inline Unexpected fail(Failure failure) { return {std::move(failure)}; }

template <class T>
class Result;
template <class U>
inline constexpr bool isResult = false;
template <class T>
inline constexpr bool isResult<Result<T>> = true;

// What a Result compares with by its value: neither a Result nor an optional.
template <class U>
concept PlainValue = !isResult<std::remove_cvref_t<U>> && !isOptional<std::remove_cvref_t<U>>;

// What a Result<T> is made from in place: anything T is made from, but a
// Result, a failure or a T itself, which have constructors of their own.
template <class U, class T>
concept MakesValue = std::is_constructible_v<T, U&&> && !isResult<std::remove_cvref_t<U>> &&
                     !std::is_same_v<std::remove_cvref_t<U>, Unexpected> && !std::is_same_v<std::remove_cvref_t<U>, T>;

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Failure>);

public:
    Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
    Result(const T& value) : v_(std::in_place_index<0>, value) {}
    Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
    // MakesValue leaves Result itself out, so copies and moves are never taken here.
    template <MakesValue<T> U>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Unexpected u) : v_(std::in_place_index<1>, std::move(u.failure)) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return check(), std::get<0>(v_); }
    const T& value() const& { return check(), std::get<0>(v_); }
    T&& value() && { return check(), std::move(std::get<0>(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value, or `otherwise` for a failure.
    template <class U = T>
    T value_or(U&& otherwise) const& {
        return has_value() ? std::get<0>(v_) : static_cast<T>(std::forward<U>(otherwise));
    }
    template <class U = T>
    T value_or(U&& otherwise) && {
        return has_value() ? std::move(std::get<0>(v_)) : static_cast<T>(std::forward<U>(otherwise));
    }

    const Failure& error() const& {
        assert(!has_value());
        return std::get<1>(v_);
    }
    Failure&& error() && {
        assert(!has_value());
        return std::move(std::get<1>(v_));
    }

    // A value equal to `other`; a failure equals no value.
    template <PlainValue U>
    friend bool operator==(const Result& r, const U& other) {
        return r.has_value() && std::get<0>(r.v_) == other;
    }

private:
    void check() const { assert(has_value()); }
    std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Unexpected u) : failed_(true), failure_(std::move(u.failure)) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    const Failure& error() const& {
        assert(failed_);
        return failure_;
    }
    Failure&& error() && {
        assert(failed_);
        return std::move(failure_);
    }

private:
    bool failed_ = false;
    Failure failure_;
};

}  // namespace draftpen
