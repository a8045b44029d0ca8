/*
 * Looks up and edits headers by name without regard to case, and keeps a body in one place at a
 * time, memory or file. Both setContent overloads drop the other kind of body and then go through
 * setHeader, so a reply set twice still carries one Content-Type.
 */
#include "emulator/src/http_message.h"

#include <algorithm>
#include <cctype>

namespace tellovant::emulator {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Comparing sizes first keeps std::equal within b; unsigned char matters because tolower is
  // undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

namespace {

const std::string* findHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

}  // namespace

std::string RequestBody::take() {
  std::string bytes = file_ ? file_->read() : std::move(memory_);
  // A moved-from string has unspecified content, so the swap makes it surely empty. If reading the
  // file throws, file_ stays set.
  std::string().swap(memory_);
  file_.reset();
  return bytes;
}

std::string HttpRequest::header(std::string_view name) const {
  const std::string* value = findHeader(headers, name);
  return value != nullptr ? *value : std::string();
}

bool HttpRequest::hasHeader(std::string_view name) const { return findHeader(headers, name) != nullptr; }

HttpReply HttpReply::text(int status, std::string reason) {
  HttpReply reply;
  reply.status = status;
  reply.setContent(std::move(reason), "text/plain");
  return reply;
}

void HttpReply::setHeader(std::string name, std::string value) {
  for (auto& [key, current] : headers) {
    if (equalsIgnoringCase(key, name)) {
      // The header keeps its place and its first spelling; only the value changes.
      current = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpReply::setContent(std::string content, std::string contentType) {
  body = std::move(content);
  // A file left here would be sent instead of the new body.
  file.reset();
  setHeader("Content-Type", std::move(contentType));
}

void HttpReply::setContent(std::shared_ptr<const FileContent> content, std::string contentType) {
  std::string().swap(body);
  file = std::move(content);
  setHeader("Content-Type", std::move(contentType));
}

}  // namespace tellovant::emulator
