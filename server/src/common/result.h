#pragma once

#include <string>
#include <utility>
#include <variant>

namespace ReelvaultServer {

// The value of an operation that succeeded when it carries no value of its own.
struct Done
{
};

// What went wrong in storage or configuration: a message for the operator, and whether trying again may help.
struct Failure
{
    std::string message;
    bool transient = false;
};

// A value or the reason there is none; money and data paths return these instead of throwing.
template <class T, class E = Failure> class Result
{
public:
    Result(T i_value) : state(std::in_place_index<0>, std::move(i_value)) {}
    Result(E i_error) : state(std::in_place_index<1>, std::move(i_error)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() { return std::get<0>(state); }
    const T& Value() const { return std::get<0>(state); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const E& Error() const { return std::get<1>(state); }

private:
    std::variant<T, E> state;
};

} // namespace ReelvaultServer
