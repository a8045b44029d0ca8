/*
 * Turns tus and media requests into calls on an UploadStore. Path matchers check the path and cut
 * out its parts, which the handlers read from request.matches[1] on. The POST, HEAD and PATCH
 * handlers run inside tusReply, which checks the protocol version first and turns a thrown
 * UploadError into a reply, so they refuse by throwing. A PATCH has two stages: its handler claims
 * the upload with beginAppend and wraps the Append in a sink, then the sink writes the body and
 * ends the append.
 */
#include "emulator/src/upload_routes.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tellovant::emulator {

namespace {

constexpr const char* kTusVersion = "1.0.0";
constexpr std::string_view kFilesPrefix = "/files/";
constexpr std::string_view kMediaPrefix = "/media/";

using PathParts = std::optional<std::vector<std::string>>;

// Whether `text` has the form of the store's ids: lower-case hex digits.
bool isUploadId(std::string_view text) {
  // all_of is true for an empty range, so without the first test "/files/" itself would pass as an
  // upload's path.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Any path under "/files/".
PathParts underFiles(std::string_view path) {
  if (!path.starts_with(kFilesPrefix)) return std::nullopt;
  // An empty list is a match without parts; only nullopt means that the path does not match.
  return std::vector<std::string>();
}

// "/files/<id>": the id.
PathParts uploadPath(std::string_view path) {
  if (!path.starts_with(kFilesPrefix) || !isUploadId(path.substr(kFilesPrefix.size()))) return std::nullopt;
  return std::vector<std::string>{std::string(path.substr(kFilesPrefix.size()))};
}

// "/media/<id>.<format>", in a format the store serves: the id and the format.
PathParts mediaPath(std::string_view path) {
  if (!path.starts_with(kMediaPrefix)) return std::nullopt;
  const std::string_view name = path.substr(kMediaPrefix.size());
  // Splitting at the first dot leaves the rest in the format: "/media/0a.b.jpg" gives "b.jpg",
  // which is refused below.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || !isUploadId(name.substr(0, dot))) return std::nullopt;
  const std::string_view format = name.substr(dot + 1);
  if (format != "jpg" && format != "gif" && format != "mp4") return std::nullopt;
  return std::vector<std::string>{std::string(name.substr(0, dot)), std::string(format)};
}

// Takes the whole text or nothing: "12" gives 12, while "", "-1", " 5", "12x" and numbers beyond
// 64 bits give none.
std::optional<uint64_t> parseNumber(const std::string& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The reply of a tus request: `handle`'s after the version check, an UploadError's status otherwise.
HttpReply tusReply(const HttpRequest& request, const std::function<HttpReply()>& handle) {
  HttpReply reply;
  // Checked before the handler runs, so a request with another version leaves the store untouched.
  if (request.header("Tus-Resumable") != kTusVersion) {
    reply = HttpReply::text(412, "Tus-Resumable must be 1.0.0");
    reply.setHeader("Tus-Version", kTusVersion);
  } else {
    try {
      reply = handle();
    } catch (const UploadError& error) {
      reply = HttpReply::text(error.status(), error.what());
    }
  }
  // Set here rather than in the handlers, so that refusals carry it too.
  reply.setHeader("Tus-Resumable", kTusVersion);
  return reply;
}

// An append's body, written to the upload as it arrives.
class AppendSink final : public BodySink {
 public:
  explicit AppendSink(UploadStore::Append append) : append_(std::move(append)) {}

  // The result is kept for finish. False can also mean that the file could not be written, but
  // then end() throws there and the 413 is not reached.
  bool write(std::string_view bytes) override { return fits_ = append_.write(bytes.data(), bytes.size()); }

  HttpReply finish(bool complete) override {
    HttpReply reply;
    try {
      // Ends the append whatever became of the body: that commits the bytes received and lets the
      // next append in.
      const uint64_t offset = append_.end();
      if (!fits_) {
        reply = HttpReply::text(413, "The body goes beyond the upload's length");
      } else if (!complete) {
        // A broken connection keeps what arrived; the client asks for the offset before it goes on.
        reply = HttpReply::text(400, "The body ended early");
      } else {
        reply.status = 204;
        reply.setHeader("Upload-Offset", std::to_string(offset));
      }
    } catch (const UploadError& error) {
      // The bytes that finished the upload could not be stored: the offset stays where it was.
      reply = HttpReply::text(error.status(), error.what());
    }
    reply.setHeader("Tus-Resumable", kTusVersion);
    return reply;
  }

 private:
  UploadStore::Append append_;
  bool fits_ = true;
};

}  // namespace

void registerUploadRoutes(HttpServer& server, UploadStore& uploads, std::size_t maxUnusedBodyBytes) {
  server.addRoute("OPTIONS", underFiles, maxUnusedBodyBytes, [](HttpRequest&) {
    HttpReply reply;
    reply.status = 204;
    reply.setHeader("Tus-Resumable", kTusVersion);
    reply.setHeader("Tus-Version", kTusVersion);
    reply.setHeader("Tus-Extension", "creation");
    return reply;
  });

  server.addRoute("POST", HttpServer::exactPath("/files/"), maxUnusedBodyBytes, [&uploads](HttpRequest& request) {
    return tusReply(request, [&] {
      const auto length = parseNumber(request.header("Upload-Length"));
      if (!length) throw UploadError(400, "Upload-Length must be a non-negative number");
      // Bad metadata, an unknown app, a wrong owner or a full budget surface as an UploadError,
      // which tusReply answers with its status.
      const auto id = uploads.create(*length, UploadStore::parseMetadata(request.header("Upload-Metadata")));
      HttpReply reply;
      reply.status = 201;
      reply.setHeader("Location", "/files/" + id);
      return reply;
    });
  });

  // HEAD requests reach the GET route.
  server.addRoute("GET", uploadPath, maxUnusedBodyBytes, [&uploads](HttpRequest& request) {
    const std::string& id = request.matches[1];
    if (request.method == "HEAD") {
      return tusReply(request, [&] {
        const auto [offset, length] = uploads.offsetOf(id);
        HttpReply reply;
        reply.setHeader("Upload-Offset", std::to_string(offset));
        reply.setHeader("Upload-Length", std::to_string(length));
        reply.setHeader("Cache-Control", "no-store");
        return reply;
      });
    }
    // The readiness check does not go through tusReply: it needs no Tus-Resumable header, so it
    // catches the store's errors itself.
    try {
      const auto readiness = uploads.checkReadiness(id);
      HttpReply reply;
      if (!readiness.ready) {
        reply.status = 204;
        return reply;
      }
      std::string pairs;
      // One "format=url" pair for each URL, with "|" between pairs and none before the first.
      for (const auto& [format, url] : readiness.urls) pairs += (pairs.empty() ? "" : "|") + format + "=" + url;
      reply.setHeader(UploadStore::kResourceHeader, pairs);
      return reply;
    } catch (const UploadError& error) {
      return HttpReply::text(error.status(), error.what());
    }
  });

  server.addStreamingRoute("PATCH", uploadPath, [&uploads](const HttpRequest& request) -> HttpServer::Answer {
    // Stays null unless every check passes, which is how the code below tells an accepted append
    // from a refusal.
    std::unique_ptr<BodySink> sink;
    HttpReply refusal = tusReply(request, [&] {
      if (request.header("Content-Type") != "application/offset+octet-stream") {
        throw UploadError(415, "Content-Type must be application/offset+octet-stream");
      }
      const auto offset = parseNumber(request.header("Upload-Offset"));
      if (!offset) throw UploadError(400, "Upload-Offset must be a non-negative number");
      // Comes after the header checks, so that a malformed request does not claim the upload. From
      // here on the upload counts as appending until `append` ends.
      auto append = uploads.beginAppend(request.matches[1], *offset);
      const auto declared = parseNumber(request.header("Content-Length"));
      // Refuses an oversized body before reading it; throwing destroys `append`, which frees the
      // upload with its offset unchanged. Without a usable Content-Length, AppendSink::write finds
      // the excess instead.
      if (declared && *declared > append.remaining()) throw UploadError(413, "The body goes beyond the upload's length");
      sink = std::make_unique<AppendSink>(std::move(append));
      // Only fills tusReply's return value: with the sink set, this reply is dropped.
      return HttpReply();
    });
    if (sink) return HttpServer::Answer(std::move(sink));
    return refusal;
  });

  server.addRoute("GET", mediaPath, maxUnusedBodyBytes, [&uploads](HttpRequest& request) {
    auto media = uploads.media(request.matches[1], request.matches[2]);
    // An unknown id, a format other than the upload's own, and an upload not yet reported ready
    // all end here.
    if (!media) return HttpReply::text(404, "No such media");
    HttpReply reply;
    // Sent from its file in pieces by the server's loop: the handler's thread is free at once.
    reply.setContent(std::move(media->file), std::move(media->contentType));
    return reply;
  });
}

}  // namespace tellovant::emulator
