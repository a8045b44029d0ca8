/*
 * Wraps a libplist tree as a dictionary of simple values and converts those values to integers and
 * booleans. Bytes pass the bounds check before libplist parses them, and the tree is kept only if
 * its root is a dictionary and all its text can be written back unchanged. set applies the same
 * text rules to new keys and values, so the other methods can rely on them. The dictionary owns
 * the root node and frees it; nodes looked up inside it are borrowed.
 */
#include "hostkit/property_list.h"

#include <plist/plist.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "hostkit/property_list_bounds.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::hostkit {

namespace {

// libplist takes C strings, so a NUL inside would cut the text short, and it re-encodes text that is
// not UTF-8 on writing; both would change the value on disk.
std::string cString(std::string_view text, const char* what) {
  if (text.find('\0') != std::string_view::npos) {
    throw std::invalid_argument(std::string("a property-list ") + what + " can not hold a NUL character");
  }
  if (!sdk::internal::core::util::Unicode::isWellFormed(text)) {
    throw std::invalid_argument(std::string("a property-list ") + what + " must be UTF-8");
  }
  return std::string(text);
}

// Only reads the node and leaves its ownership alone. Kinds without a counterpart, such as arrays,
// dictionaries, dates and data, become the empty alternative, which tells "present but not
// convertible" from "absent".
PropertyValue valueOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return value != 0;
    }
    case PLIST_UINT: {
      // Integers are kept as 64-bit two's complement, so negative numbers come back as written.
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return static_cast<int64_t>(value);
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return value;
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return text ? std::string(text, length) : std::string();
    }
    default:
      return std::monostate{};
  }
}

// The new node belongs to the caller until it is put into a tree. The empty alternative is
// refused, so a value that valueOf could not convert can not be set back.
plist_t nodeOf(const PropertyValue& value) {
  return std::visit(
      [](const auto& item) -> plist_t {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          throw std::invalid_argument("a property-list value needs a kind");
        } else if constexpr (std::is_same_v<T, bool>) {
          return plist_new_bool(item ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return plist_new_uint(static_cast<uint64_t>(item));
        } else if constexpr (std::is_same_v<T, double>) {
          return plist_new_real(item);
        } else {
          return plist_new_string(cString(item, "text").c_str());
        }
      },
      value);
}

bool isCleanText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && sdk::internal::core::util::Unicode::isWellFormed(text);
}

// Whether a dictionary key is UTF-8 without a NUL character. libplist aborts the process when it hands
// out a key holding a NUL, so the key is looked at in its XML form, which keeps every byte.
bool isCleanKey(plist_t key) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(key, &xml, &length);
  // A key that can not be rendered counts as unclean, which makes the whole list be refused.
  if (!xml) return false;
  const bool clean = isCleanText(std::string_view(xml, length));
  plist_to_xml_free(xml);
  return clean;
}

// Whether every key and text of the list is UTF-8 without a NUL character: libplist re-encodes text that
// is not UTF-8 when writing, so such a list could not be written back unchanged. Walks the tree with an
// explicit stack, in time linear in its size.
bool holdsOnlyCleanText(plist_t root) {
  std::vector<plist_t> pending{root};
  while (!pending.empty()) {
    plist_t node = pending.back();
    pending.pop_back();
    switch (plist_get_node_type(node)) {
      case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (text && !isCleanText(std::string_view(text, length))) return false;
        break;
      }
      case PLIST_ARRAY:
        for (uint32_t i = 0, n = plist_array_get_size(node); i < n; ++i) {
          pending.push_back(plist_array_get_item(node, i));
        }
        break;
      case PLIST_DICT: {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        if (!iterator) return false;
        bool clean = true;
        for (;;) {
          plist_t value = nullptr;
          plist_dict_next_item(node, iterator, nullptr, &value);  // no key: handing it out could abort
          if (!value) break;
          // After the first bad key the remaining ones are no longer rendered, but the loop runs
          // on and the flag carries the verdict, so that the iterator is freed before returning.
          clean = clean && isCleanKey(plist_dict_item_get_key(value));
          pending.push_back(value);
        }
        std::free(iterator);
        if (!clean) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// Collects the texts of `node` along the rest of a key path (see textsForKeyPath).
void collectTexts(plist_t node, std::string_view keyPath, std::vector<std::string>& texts, int depth) {
  // A missing key arrives here as a null node and ends its branch. Arrays and dictionaries both
  // use up depth; nodes at depth 32 are still visited, deeper ones are skipped.
  if (!node || depth > 32) return;
  switch (plist_get_node_type(node)) {
    case PLIST_ARRAY:
      for (uint32_t i = 0, n = plist_array_get_size(node); i < n; ++i) {
        // An array uses up no part of the path: with "a.b", {a: [{b: "x"}, {b: "y"}]} gives "x"
        // and "y".
        collectTexts(plist_array_get_item(node, i), keyPath, texts, depth + 1);
      }
      return;
    case PLIST_DICT: {
      // A path that ends at a dictionary names no text.
      if (keyPath.empty()) return;
      const auto dot = keyPath.find('.');
      // Without a dot, substr takes the whole rest as the key. Since each dot splits the path, a
      // key that itself contains a dot can not be reached.
      const std::string key(keyPath.substr(0, dot));
      if (key.find('\0') != std::string::npos) return;
      collectTexts(plist_dict_get_item(node, key.c_str()),
                   dot == std::string_view::npos ? std::string_view() : keyPath.substr(dot + 1), texts, depth + 1);
      return;
    }
    case PLIST_STRING:
      // A text met while path parts remain is not a match and adds nothing.
      if (keyPath.empty()) texts.push_back(std::get<std::string>(valueOf(node)));
      return;
    default:
      return;
  }
}

// Returns the index of the first character after leading blanks and at most one sign: "  -12"
// gives 3 with negative set. In "+-5" it stops at the minus, so integerValueOf finds no digit and
// answers 0.
size_t skipBlanksAndSign(std::string_view text, bool& negative) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  return at;
}

}  // namespace

// Gives none only for the empty alternative; every other kind yields a number, clamped to the
// 64-bit range. Text is read up to the first character that is not a digit, so "12abc" is 12 and
// "abc" is 0.
std::optional<int64_t> integerValueOf(const PropertyValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  if (const auto* real = std::get_if<double>(&value)) {
    if (std::isnan(*real)) return 0;
    // As a double this constant rounds up to 2^63, the first value that no longer fits. Converting
    // an out-of-range double or a NaN is undefined, so these tests must come before the cast,
    // which then cuts toward zero: -2.7 gives -2.
    if (*real >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (*real <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*real);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    bool negative = false;
    size_t at = skipBlanksAndSign(*text, negative);
    // The negative range reaches one further than the positive one.
    const uint64_t bound = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    uint64_t magnitude = 0;
    for (; at < text->size() && std::isdigit(static_cast<unsigned char>((*text)[at])); ++at) {
      const auto digit = static_cast<uint64_t>((*text)[at] - '0');
      // The test comes before the multiplication so nothing wraps. From 922337203685477580, digit
      // 7 gives exactly the positive bound, while digit 8 exceeds the limit of 922337203685477579
      // and is clamped. Once at the bound, further digits leave it there.
      magnitude = magnitude > (bound - digit) / 10 ? bound : magnitude * 10 + digit;
    }
    // Negating while unsigned lets a magnitude of 2^63 become the smallest int64_t without signed
    // overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }
  return std::nullopt;
}

std::optional<bool> boolValueOf(const PropertyValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  // Tested directly, because going through integerValueOf would cut 0.5 to 0 and make it false.
  if (const auto* real = std::get_if<double>(&value)) return *real != 0;
  if (const auto* text = std::get_if<std::string>(&value)) {
    bool negative = false;
    size_t at = skipBlanksAndSign(*text, negative);
    while (at < text->size() && (*text)[at] == '0') ++at;
    if (at == text->size()) return false;
    const char first = (*text)[at];
    // Only the first character after blanks, sign and zeros decides: "-007" and "yes" are true,
    // "000" and "no" are false.
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
  }
  // Only integers and the empty alternative get this far; the latter gives none.
  if (auto integer = integerValueOf(value)) return *integer != 0;
  return std::nullopt;
}

PropertyDictionary::PropertyDictionary() : root_(plist_new_dict()) {
  if (!root_) throw std::bad_alloc();
}

PropertyDictionary::~PropertyDictionary() {
  if (root_) plist_free(root_);
}

// Leaves the other dictionary without a root, a state that the destructor and move assignment
// allow for.
PropertyDictionary::PropertyDictionary(PropertyDictionary&& other) noexcept
    : root_(std::exchange(other.root_, nullptr)) {}

PropertyDictionary& PropertyDictionary::operator=(PropertyDictionary&& other) noexcept {
  if (this != &other) {
    if (root_) plist_free(root_);
    root_ = std::exchange(other.root_, nullptr);
  }
  return *this;
}

std::optional<PropertyDictionary> PropertyDictionary::fromBytes(std::string_view bytes) {
  if (bytes.empty() || !PropertyListBounds::admits(bytes)) return std::nullopt;
  // Parsed in the form that was measured.
  plist_t root = nullptr;
  const auto length = static_cast<uint32_t>(bytes.size());
  if (PropertyListBounds::isBinary(bytes)) {
    plist_from_bin(bytes.data(), length, &root);
  } else {
    plist_from_xml(bytes.data(), length, &root);
  }
  if (!root) return std::nullopt;
  // Wrapped before the checks, so that refusing the list below also frees the tree.
  PropertyDictionary dictionary(root);
  if (plist_get_node_type(root) != PLIST_DICT || !holdsOnlyCleanText(root)) return std::nullopt;
  return dictionary;
}

bool PropertyDictionary::contains(std::string_view key) const {
  // c_str would cut the key at the NUL, and "a" would be found in place of the longer key that was
  // asked for.
  if (key.find('\0') != std::string_view::npos) return false;
  return plist_dict_get_item(root_, std::string(key).c_str()) != nullptr;
}

std::optional<PropertyValue> PropertyDictionary::get(std::string_view key) const {
  if (key.find('\0') != std::string_view::npos) return std::nullopt;
  plist_t node = plist_dict_get_item(root_, std::string(key).c_str());
  if (!node) return std::nullopt;
  return valueOf(node);
}

std::map<std::string, PropertyValue, std::less<>> PropertyDictionary::entries() const {
  std::map<std::string, PropertyValue, std::less<>> result;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(root_, &iterator);
  if (!iterator) return result;
  for (;;) {
    char* key = nullptr;
    plist_t node = nullptr;
    plist_dict_next_item(root_, iterator, &key, &node);
    // A null key marks the end. Asking libplist for keys is possible here because neither
    // fromBytes nor set lets in a key with a NUL.
    if (!key) break;
    result.emplace(key, valueOf(node));
    // libplist hands out an allocated copy of each key, which has to be freed here; the map holds
    // its own.
    std::free(key);
  }
  std::free(iterator);
  return result;
}

std::vector<std::string> PropertyDictionary::textsForKeyPath(std::string_view keyPath) const {
  std::vector<std::string> texts;
  collectTexts(root_, keyPath, texts, 0);
  return texts;
}

void PropertyDictionary::set(std::string_view key, const PropertyValue& value) {
  const std::string name = cString(key, "key");
  // The key is checked first and the node is built before the dictionary is touched, so a refused
  // key or value leaves it unchanged. The dictionary then owns the node.
  plist_dict_set_item(root_, name.c_str(), nodeOf(value));
}

bool PropertyDictionary::remove(std::string_view key) {
  // contains also refuses keys with a NUL, so the shortened name can not remove a different entry.
  if (!contains(key)) return false;
  plist_dict_remove_item(root_, std::string(key).c_str());
  return true;
}

std::string PropertyDictionary::toBinary() const {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root_, &bytes, &length);
  if (!bytes) throw std::runtime_error("the property list could not be encoded");
  // Copied by length, since the binary form may contain zero bytes.
  std::string result(bytes, length);
  plist_to_bin_free(bytes);
  return result;
}

}  // namespace tellovant::hostkit
