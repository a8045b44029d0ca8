#include "hostkit/property_list_bounds.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tellovant::hostkit {

namespace {

// The binary form: "bplist00", the objects, a table of each object's offset, and a trailer of 32 bytes
// giving the widths of offsets and references, the number of objects, the top object and where the
// table starts. Each object begins with a marker byte: its kind in the high half, and in the low half
// a size, or 0xF when an integer object with the size follows.
constexpr size_t HEADER_SIZE = 8;
constexpr size_t TRAILER_SIZE = 32;

uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Trailer {
  size_t offsetWidth = 0;
  size_t referenceWidth = 0;
  uint64_t objects = 0;
  uint64_t top = 0;
  uint64_t table = 0;
  size_t objectsEnd = 0;  // where the trailer starts; no object reaches past it
};

std::optional<Trailer> trailerOf(std::string_view bytes) {
  if (bytes.size() < HEADER_SIZE + TRAILER_SIZE) return std::nullopt;
  const size_t at = bytes.size() - TRAILER_SIZE;
  Trailer trailer;
  trailer.offsetWidth = static_cast<unsigned char>(bytes[at + 6]);
  trailer.referenceWidth = static_cast<unsigned char>(bytes[at + 7]);
  trailer.objects = bigEndian(bytes, at + 8, 8);
  trailer.top = bigEndian(bytes, at + 16, 8);
  trailer.table = bigEndian(bytes, at + 24, 8);
  trailer.objectsEnd = at;
  const bool widthsValid = trailer.offsetWidth >= 1 && trailer.offsetWidth <= 8 && trailer.referenceWidth >= 1 &&
                           trailer.referenceWidth <= 8;
  // Every object is a node of the list, so a file of more objects than nodes allowed is refused whole.
  if (!widthsValid || trailer.objects == 0 || trailer.objects > PropertyListBounds::MAX_NODES ||
      trailer.top >= trailer.objects || trailer.table < HEADER_SIZE || trailer.table > at ||
      trailer.objects * trailer.offsetWidth > at - trailer.table) {
    return std::nullopt;
  }
  return trailer;
}

// One object as far as the measure needs it: the bytes of its own content, and the references it holds.
struct Object {
  uint64_t payload = 0;
  size_t references = 0;  // where the references begin
  uint64_t referenceCount = 0;
};

std::optional<Object> objectAt(std::string_view bytes, const Trailer& trailer, uint64_t index) {
  const auto offset = bigEndian(bytes, trailer.table + index * trailer.offsetWidth, trailer.offsetWidth);
  if (offset < HEADER_SIZE || offset >= trailer.objectsEnd) return std::nullopt;
  const auto marker = static_cast<unsigned char>(bytes[offset]);
  const unsigned kind = marker >> 4;
  const unsigned size = marker & 0x0F;
  size_t at = offset + 1;
  switch (kind) {
    case 0x1:  // integer and real number: 2^size bytes
    case 0x2:
      return Object{uint64_t{1} << size};
    case 0x3:  // date
      return Object{8};
    case 0x8:  // identifier: size + 1 bytes
      return Object{size + 1u};
    case 0x4:  // data
    case 0x5:  // ASCII text
    case 0x6:  // UTF-16 text
    case 0xA:  // array
    case 0xC:  // set
    case 0xD: {  // dictionary
      uint64_t count = size;
      if (size == 0x0F) {
        if (at >= trailer.objectsEnd) return std::nullopt;
        const auto lengthMarker = static_cast<unsigned char>(bytes[at]);
        const size_t width = size_t{1} << (lengthMarker & 0x0F);
        if ((lengthMarker >> 4) != 0x1 || width > 8 || width > trailer.objectsEnd - at - 1) return std::nullopt;
        count = bigEndian(bytes, at + 1, width);
        at += 1 + width;
      }
      const uint64_t room = trailer.objectsEnd - at;
      if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
        const uint64_t payload = kind == 0x6 ? count * 2 : count;
        if (count > room || payload > room) return std::nullopt;
        return Object{payload};
      }
      const uint64_t references = kind == 0xD ? count * 2 : count;
      if (count > room || references > room / trailer.referenceWidth) return std::nullopt;
      return Object{0, at, references};
    }
    default:  // null, booleans, fill, and kinds libplist refuses
      return Object{};
  }
}

// What an object stands for once expanded: its values, its weight (a byte for each value plus the
// bytes of content) and its height (1 for a value without members).
struct Extent {
  uint64_t nodes = 0;
  uint64_t weight = 0;
  size_t height = 0;
};

bool binaryAdmitted(std::string_view bytes) {
  const auto trailer = trailerOf(bytes);
  if (!trailer) return false;
  enum class State : uint8_t { Unseen, Open, Measured };
  std::vector<State> states(trailer->objects, State::Unseen);
  std::vector<Extent> extents(trailer->objects);

  // A depth-first walk with its path on an explicit stack; an object reached again adds the extent
  // measured the first time.
  struct Frame {
    uint64_t index;
    Object object;
    uint64_t nextReference = 0;
    Extent extent;
  };
  std::vector<Frame> path;
  const auto enter = [&](uint64_t index) {
    if (path.size() >= PropertyListBounds::MAX_DEPTH) return false;
    const auto object = objectAt(bytes, *trailer, index);
    if (!object) return false;
    states[index] = State::Open;
    path.push_back(Frame{index, *object, 0, Extent{1, 1 + object->payload, 1}});
    return true;
  };
  // Adds a member's extent to the object at the end of the path; false once a limit is passed.
  const auto addToTop = [&](const Extent& member) {
    Frame& frame = path.back();
    frame.extent.nodes += member.nodes;
    frame.extent.weight += member.weight;
    frame.extent.height = std::max(frame.extent.height, member.height + 1);
    return frame.extent.nodes <= PropertyListBounds::MAX_NODES &&
           frame.extent.weight <= PropertyListBounds::MAX_BYTES &&
           path.size() - 1 + frame.extent.height <= PropertyListBounds::MAX_DEPTH;
  };

  if (!enter(trailer->top)) return false;
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.nextReference < frame.object.referenceCount) {
      const auto member = bigEndian(bytes, frame.object.references + frame.nextReference * trailer->referenceWidth,
                                    trailer->referenceWidth);
      ++frame.nextReference;
      if (member >= trailer->objects) return false;
      switch (states[member]) {
        case State::Measured:
          if (!addToTop(extents[member])) return false;
          break;
        case State::Open:  // an object that holds itself
          return false;
        case State::Unseen:
          if (!enter(member)) return false;
          break;
      }
      continue;
    }
    const Extent done = frame.extent;
    states[frame.index] = State::Measured;
    extents[frame.index] = done;
    path.pop_back();
    if (!path.empty() && !addToTop(done)) return false;
    if (path.empty()) {
      return done.nodes <= PropertyListBounds::MAX_NODES && done.weight <= PropertyListBounds::MAX_BYTES &&
             done.height <= PropertyListBounds::MAX_DEPTH;
    }
  }
  return false;
}

// The XML form: counts the elements and their nesting from the tags alone. Declarations, processing
// instructions, comments and character sections are skipped; text between tags is not looked at.
bool xmlAdmitted(std::string_view text) {
  size_t depth = 0;
  uint64_t elements = 0;
  size_t at = 0;
  const auto skipPast = [&](std::string_view end) {
    const size_t found = text.find(end, at);
    if (found == std::string_view::npos) return false;
    at = found + end.size();
    return true;
  };
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
      if (!skipPast("-->")) return false;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      if (!skipPast("]]>")) return false;
      continue;
    }
    if (rest.starts_with("<?")) {
      if (!skipPast("?>")) return false;
      continue;
    }
    // A tag or a declaration, up to its first ">" outside quotes: a "<" in it, a ">" inside quotes or
    // no end leaves the tags ambiguous.
    char quote = 0;
    size_t end = at + 1;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (quote != 0) {
        if (c == quote) quote = 0;
        if (c == '>' || c == '<') return false;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '<') {
        return false;
      } else if (c == '>') {
        break;
      }
    }
    if (end >= text.size()) return false;
    if (rest.starts_with("<!")) {  // a declaration
    } else if (rest.starts_with("</")) {
      if (depth == 0) return false;
      --depth;
    } else {
      if (++elements > PropertyListBounds::MAX_NODES) return false;
      if (text[end - 1] != '/' && ++depth > PropertyListBounds::MAX_DEPTH) return false;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

bool PropertyListBounds::admits(std::string_view bytes) {
  if (bytes.size() > MAX_BYTES) return false;
  return isBinary(bytes) ? binaryAdmitted(bytes) : xmlAdmitted(bytes);
}

}  // namespace tellovant::hostkit
