// Immutable pairs that carry two values through one step of a chain. Tuples have no equality of their
// own: two tuples are the same only when they are one object. Safe to hand between threads.
#pragma once

#include <memory>
#include <utility>

namespace tellovant::sdk::internal::functional {

template <class V1, class V2>
class NullableTuple;

// A pair whose two members are meant to be present (nothing checks it).
template <class V1, class V2>
class Tuple {
 public:
  virtual ~Tuple() = default;
  Tuple(const Tuple&) = delete;
  Tuple& operator=(const Tuple&) = delete;

  static std::shared_ptr<Tuple> tupleFrom(V1 first, V2 second) {
    return std::shared_ptr<Tuple>(new Tuple(std::move(first), std::move(second)));
  }
  // A pair of which either member may be absent.
  static std::shared_ptr<NullableTuple<V1, V2>> nullableTupleFrom(V1 first, V2 second) {
    return std::make_shared<NullableTuple<V1, V2>>(std::move(first), std::move(second));
  }

  const V1& first() const { return first_; }
  const V2& second() const { return second_; }

 protected:
  Tuple(V1 first, V2 second) : first_(std::move(first)), second_(std::move(second)) {}

 private:
  const V1 first_;
  const V2 second_;
};

// A Tuple whose members may be absent (null pointers, empty optionals).
template <class V1, class V2>
class NullableTuple : public Tuple<V1, V2> {
 public:
  NullableTuple(V1 first, V2 second) : Tuple<V1, V2>(std::move(first), std::move(second)) {}
};

}  // namespace tellovant::sdk::internal::functional
