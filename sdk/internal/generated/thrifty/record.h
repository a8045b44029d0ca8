// The base of every wire record. A record is a plain struct with one public std::optional member per
// wire field (all absent when constructed) and a static constexpr `fields()` table naming, in id order,
// each field's id, member, wire name and secret flag:
//
//   struct THButton : Record<THButton> {
//     std::optional<std::string> buttonAction;
//     std::optional<std::string> buttonTitle;
//     static constexpr auto fields() {
//       return std::tuple{field<1, &THButton::buttonAction>("buttonAction"),
//                         field<2, &THButton::buttonTitle>("buttonTitle")};
//     }
//   };
//
// Record<T> then gives T its class-level write and read, equality, hash and text form, all implemented
// once in WireCodec. Records have no locks: fill and read one on one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/internal/generated/thrifty/wire_codec.h"

namespace tellovant::sdk::internal::generated::thrifty {

template <class Derived>
class Record {
 public:
  // Writes `record` to `protocol`: its present fields in id order, then the stop field.
  template <class P>
  static void write(P& protocol, const Derived& record) {
    WireCodec::write(protocol, record);
  }

  // Reads one record from `protocol`; unknown ids and fields of an unexpected type are skipped.
  // Fails as WireCodec::read describes.
  template <BinaryProtocol P>
  static Derived read(P& protocol) {
    return WireCodec::read<Derived>(protocol);
  }

  // The record hash (see WireCodec::hashCode); equal records hash equal.
  int32_t hashCode() const { return WireCodec::hashCode(self()); }

  // "THButton{buttonAction=go, buttonTitle=null}"; secret fields show *** when set.
  std::string toString() const { return WireCodec::toString(self()); }

  friend bool operator==(const Derived& a, const Derived& b) { return WireCodec::equals(a, b); }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
