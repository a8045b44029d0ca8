// Property lists read back from disk: within the limits they read as written; past them (too deep, too
// many values, a binary list standing for more than its bytes through shared objects) or broken, they
// are refused before libplist parses them, whichever form they have.
#include "hostkit/property_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/property_list_bounds.h"

namespace tellovant::hostkit {
namespace {

// Writes a binary list object by object, with 4-byte offsets and references.
class BinaryList {
 public:
  uint32_t text(const std::string& ascii) { return add(marker(0x5, ascii.size()) + ascii); }
  uint32_t array(const std::vector<uint32_t>& members) {
    std::string bytes = marker(0xA, members.size());
    for (const auto member : members) bytes += word(member);
    return add(bytes);
  }
  // A dictionary of `entries` (key object, value object).
  uint32_t dictionary(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    std::string bytes = marker(0xD, entries.size());
    for (const auto& entry : entries) bytes += word(entry.first);
    for (const auto& entry : entries) bytes += word(entry.second);
    return add(bytes);
  }
  // The next object's index, for an object that refers to objects added after it.
  uint32_t next() const { return static_cast<uint32_t>(objects_.size()); }

  std::string bytes(uint32_t top) const {
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    for (const auto& object : objects_) {
      offsets.push_back(static_cast<uint32_t>(out.size()));
      out += object;
    }
    const auto table = static_cast<uint32_t>(out.size());
    for (const auto offset : offsets) out += word(offset);
    out += std::string(6, '\0');
    out += '\x04';  // offset width
    out += '\x04';  // reference width
    out += std::string(4, '\0') + word(static_cast<uint32_t>(objects_.size()));
    out += std::string(4, '\0') + word(top);
    out += std::string(4, '\0') + word(table);
    return out;
  }

 private:
  static std::string word(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
  }
  static std::string marker(unsigned kind, size_t count) {
    if (count < 15) return std::string(1, static_cast<char>((kind << 4) | count));
    return std::string(1, static_cast<char>((kind << 4) | 0xF)) + '\x12' + word(static_cast<uint32_t>(count));
  }
  uint32_t add(std::string bytes) {
    objects_.push_back(std::move(bytes));
    return static_cast<uint32_t>(objects_.size() - 1);
  }

  std::vector<std::string> objects_;
};

// {"deep": [[[...]]]} with `levels` levels in all, the top dictionary included.
std::string binaryNesting(size_t levels) {
  BinaryList list;
  const uint32_t key = list.text("deep");
  const uint32_t top = list.dictionary({{key, list.next() + 1}});
  for (size_t level = 2; level < levels; ++level) list.array({list.next() + 1});
  list.array({});
  return list.bytes(top);
}

std::string xmlNesting(size_t levels) {
  // The plist element and the dictionary are two levels; the innermost array is empty.
  std::string text = "<plist><dict><key>deep</key>";
  for (size_t level = 2; level < levels; ++level) text += "<array>";
  for (size_t level = 2; level < levels; ++level) text += "</array>";
  return text + "</dict></plist>";
}

// {"shared": a} where a is an array of two references to b, b of two to c, and so on `levels` times:
// a few hundred bytes standing for 2^levels arrays.
std::string doublingReferences(size_t levels) {
  BinaryList list;
  const uint32_t key = list.text("shared");
  const uint32_t top = list.dictionary({{key, list.next() + 1}});
  for (size_t level = 0; level < levels; ++level) list.array({list.next() + 1, list.next() + 1});
  list.array({});
  return list.bytes(top);
}

// {"text": t, "many": [t, t, ...]}: one text of `textBytes` bytes referred to `copies` + 1 times.
std::string sharedText(size_t textBytes, size_t copies) {
  BinaryList list;
  const uint32_t textKey = list.text("text");
  const uint32_t manyKey = list.text("many");
  const uint32_t text = list.text(std::string(textBytes, 'x'));
  const uint32_t many = list.array(std::vector<uint32_t>(copies, text));
  return list.bytes(list.dictionary({{textKey, text}, {manyKey, many}}));
}

// {"many": [true, true, ...]} with `count` values in the array.
std::string manyXmlValues(uint64_t count) {
  std::string text = "<plist><dict><key>many</key><array>";
  for (uint64_t i = 0; i < count; ++i) text += "<true/>";
  return text + "</array></dict></plist>";
}

TEST(PropertyListTest, ListsWithinTheLimitsReadInEitherForm) {
  const size_t deepest = PropertyListBounds::MAX_DEPTH;
  PropertyDictionary written;
  written.set("text", std::string("héllo"));
  written.set("number", int64_t{-7});
  struct Case {
    const char* name;
    std::string bytes;
    const char* key;
  };
  for (const auto& [name, bytes, key] : {Case{"libplist's own binary form", written.toBinary(), "text"},
                                         Case{"binary nested to the limit", binaryNesting(deepest), "deep"},
                                         Case{"XML nested to the limit", xmlNesting(deepest), "deep"},
                                         Case{"a shared text within the bytes allowed", sharedText(1000, 1000), "text"},
                                         Case{"XML with declarations and comments",
                                              "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                                              "1.0//EN\" \"x.dtd\">\n<plist version=\"1.0\"><!-- <array> -->"
                                              "<dict><key>text</key><string><![CDATA[a<b]]></string></dict></plist>",
                                              "text"}}) {
    SCOPED_TRACE(name);
    const auto dictionary = PropertyDictionary::fromBytes(bytes);
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_TRUE(dictionary->contains(key));
  }
}

TEST(PropertyListTest, ListsPastTheLimitsOrBrokenAreRefusedBeforeTheyAreParsed) {
  const size_t deepest = PropertyListBounds::MAX_DEPTH;
  BinaryList selfHolding;
  const uint32_t self = selfHolding.text("self");
  const uint32_t loop = selfHolding.array({selfHolding.next()});
  const std::string cycle = selfHolding.bytes(selfHolding.dictionary({{self, loop}}));
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const auto& [name, bytes] :
       {Case{"binary one level too deep", binaryNesting(deepest + 1)},
        Case{"XML one level too deep", xmlNesting(deepest + 1)},
        // These overflowed the parser's stack.
        Case{"binary nested 200000 levels", binaryNesting(200000)},
        Case{"XML nested 200000 levels", xmlNesting(200000)},
        Case{"binary references doubling 60 times", doublingReferences(60)},
        Case{"a shared text standing for more bytes than allowed",
             sharedText(PropertyListBounds::MAX_BYTES / 1000, 1000)},
        Case{"binary list holding itself", cycle},
        Case{"binary list cut short", binaryNesting(4).substr(0, 30)},
        Case{"more bytes than allowed", std::string(PropertyListBounds::MAX_BYTES + 1, ' ')},
        Case{"XML with more values than allowed", manyXmlValues(PropertyListBounds::MAX_NODES)},
        Case{"XML whose tags are ambiguous", "<plist><dict><key a=\"/>\">k</key><true/></dict></plist>"},
        Case{"XML closing more than it opens", "<plist></dict></plist>"}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(PropertyDictionary::fromBytes(bytes).has_value());
  }
}

}  // namespace
}  // namespace tellovant::hostkit
