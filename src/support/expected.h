// A small std::expected for C++20: outcomes the program treats as values.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavlora {

// The failure half of an Expected; converting it to any Expected fills the error slot.
template <class E>
struct Unexpected {
  E error;
};

// Decays its argument, so unexpected("text") gives Unexpected<const char*>, which becomes a
// std::string error when it is converted.
template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& e) {
  return {std::forward<E>(e)};
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  // These converting constructors let a function return a plain T as success.
  Expected(const T& v) : v_(std::in_place_index<0>, v) {}
  Expected(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
  template <class G>
  Expected(Unexpected<G> u) : v_(std::in_place_index<1>, std::move(u.error)) {}

  // The variant's index is the state: 0 holds the value, 1 the error.
  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // Asking for the side that is not held throws std::bad_variant_access from std::get.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

// The void form keeps a default-constructed error beside a flag, so E must be
// default-constructible.
template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <class G>
  Expected(Unexpected<G> u) : error_(std::move(u.error)), ok_(false) {}

  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  void value() const {}

  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  E error_{};
  bool ok_ = true;
};

// Most outcomes in this program fail with a plain text.
template <class T>
using Result = Expected<T, std::string>;

}  // namespace tavlora
