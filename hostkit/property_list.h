// Property lists, the files the platform keeps its settings in (an app's Info.plist, the user-defaults
// store), read and written with libplist in either the binary or the XML form. PropertyDictionary is a
// plain value type: not thread-safe, guard an object that several threads share.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tellovant::hostkit {

// One entry's value: a boolean, an integer, a real number or a text. Kinds without a plain form here
// (arrays, dictionaries, data, dates) read as std::monostate; they are kept as they are when the
// dictionary is written back.
using PropertyValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// The value as a whole number, read the way the platform's number and text objects read one: a boolean
// is 0 or 1, a real number is cut toward zero (and held within the 64-bit range), a text gives its
// leading decimal number after white space and an optional sign (0 without one; held within the
// 64-bit range). None for a value without a plain form.
std::optional<int64_t> integerValueOf(const PropertyValue& value);
// The value as a flag: a number is true when not zero; a text is true when, after white space, an
// optional sign and leading zeros, it begins with "Y", "y", "T", "t" or a digit 1 to 9. None for a
// value without a plain form.
std::optional<bool> boolValueOf(const PropertyValue& value);

// The top-level dictionary of a property list.
class PropertyDictionary {
 public:
  // An empty dictionary.
  PropertyDictionary();
  ~PropertyDictionary();
  PropertyDictionary(PropertyDictionary&& other) noexcept;
  PropertyDictionary& operator=(PropertyDictionary&& other) noexcept;
  PropertyDictionary(const PropertyDictionary&) = delete;
  PropertyDictionary& operator=(const PropertyDictionary&) = delete;

  // The dictionary held in `bytes` (binary or XML form); none when the bytes are not a property list
  // whose top level is a dictionary, when they pass the limits of PropertyListBounds (checked before
  // they are parsed), or when a key or text in it is not UTF-8 or holds a NUL character.
  static std::optional<PropertyDictionary> fromBytes(std::string_view bytes);

  bool contains(std::string_view key) const;
  // The value under `key`, or none when there is no entry.
  std::optional<PropertyValue> get(std::string_view key) const;
  // Every entry.
  std::map<std::string, PropertyValue, std::less<>> entries() const;
  // The texts found along `keyPath`, keys joined by ".": each key is looked up in the dictionary
  // reached so far, and an array on the way is entered element by element, so
  // "CFBundleURLTypes.CFBundleURLSchemes" gives the schemes of every URL type, in order. Values of
  // another kind are skipped.
  std::vector<std::string> textsForKeyPath(std::string_view keyPath) const;

  // Stores `value` under `key`, replacing the entry there. Raises std::invalid_argument for a
  // std::monostate value and for a key or text that is not UTF-8 or holds a NUL character, which the
  // file could not keep unchanged.
  void set(std::string_view key, const PropertyValue& value);
  // Removes the entry under `key`; false when there was none.
  bool remove(std::string_view key);

  // The dictionary in the binary form.
  std::string toBinary() const;

 private:
  explicit PropertyDictionary(void* root) : root_(root) {}

  void* root_;  // a libplist dictionary node, owned
};

}  // namespace tellovant::hostkit
