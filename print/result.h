// A value, or the reason there is none in German words for the user. Printing
// fails for reasons a person must read (a missing queue, a read-only folder),
// so every fallible call of this module answers with one of these.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace printout {

struct Failure {
  std::string message;  // UTF-8, German
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.message)) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Empty when there is a value.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

struct Done {};
using Outcome = Result<Done>;

}  // namespace printout
