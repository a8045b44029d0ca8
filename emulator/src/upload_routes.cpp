#include "emulator/src/upload_routes.h"

#include <httplib.h>

#include <charconv>
#include <functional>

namespace tellovant::emulator {

namespace {

constexpr const char* kTusVersion = "1.0.0";
constexpr const char* kUploadPath = R"(/files/([0-9a-f]+))";

std::optional<uint64_t> parseNumber(const std::string& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(reason, "text/plain");
}

// Runs a tus request's handler after the version check, answering an UploadError with its status.
void tusRequest(const httplib::Request& request, httplib::Response& response,
                const std::function<void()>& handle) {
  response.set_header("Tus-Resumable", kTusVersion);
  if (request.get_header_value("Tus-Resumable") != kTusVersion) {
    response.set_header("Tus-Version", kTusVersion);
    refuse(response, 412, "Tus-Resumable must be 1.0.0");
    return;
  }
  try {
    handle();
  } catch (const UploadError& error) {
    refuse(response, error.status(), error.what());
  }
}

}  // namespace

void registerUploadRoutes(httplib::Server& server, UploadStore& uploads, std::function<void()> closeAfterReply) {
  server.Options(R"(/files/.*)", [](const httplib::Request&, httplib::Response& response) {
    response.status = 204;
    response.set_header("Tus-Resumable", kTusVersion);
    response.set_header("Tus-Version", kTusVersion);
    response.set_header("Tus-Extension", "creation");
  });

  server.Post("/files/", [&uploads](const httplib::Request& request, httplib::Response& response) {
    tusRequest(request, response, [&] {
      const auto length = parseNumber(request.get_header_value("Upload-Length"));
      if (!length) throw UploadError(400, "Upload-Length must be a non-negative number");
      const auto id = uploads.create(*length, UploadStore::parseMetadata(request.get_header_value("Upload-Metadata")));
      response.status = 201;
      response.set_header("Location", "/files/" + id);
    });
  });

  // HEAD requests reach the GET handler.
  server.Get(kUploadPath, [&uploads](const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    if (request.method == "HEAD") {
      tusRequest(request, response, [&] {
        const auto [offset, length] = uploads.offsetOf(id);
        response.status = 200;
        response.set_header("Upload-Offset", std::to_string(offset));
        response.set_header("Upload-Length", std::to_string(length));
        response.set_header("Cache-Control", "no-store");
      });
      return;
    }
    try {
      const auto readiness = uploads.checkReadiness(id);
      if (!readiness.ready) {
        response.status = 204;
        return;
      }
      std::string pairs;
      for (const auto& [format, url] : readiness.urls) pairs += (pairs.empty() ? "" : "|") + format + "=" + url;
      response.status = 200;
      response.set_header(UploadStore::kResourceHeader, pairs);
    } catch (const UploadError& error) {
      refuse(response, error.status(), error.what());
    }
  });

  server.Patch(kUploadPath, [&uploads, closeAfterReply = std::move(closeAfterReply)](
                                const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& readBody) {
    bool bodyRead = false;
    tusRequest(request, response, [&] {
      if (request.get_header_value("Content-Type") != "application/offset+octet-stream") {
        throw UploadError(415, "Content-Type must be application/offset+octet-stream");
      }
      const auto offset = parseNumber(request.get_header_value("Upload-Offset"));
      if (!offset) throw UploadError(400, "Upload-Offset must be a non-negative number");
      auto append = uploads.beginAppend(request.matches[1], *offset);
      const auto declared = parseNumber(request.get_header_value("Content-Length"));
      if (declared && *declared > append.remaining()) throw UploadError(413, "The body goes beyond the upload's length");
      bool fits = true;
      const bool complete = readBody([&](const char* data, size_t size) { return fits = append.write(data, size); });
      if (!fits) throw UploadError(413, "The body goes beyond the upload's length");
      // A broken connection keeps what arrived; the client asks for the offset before it goes on.
      if (!complete) throw UploadError(400, "The body ended early");
      bodyRead = true;
      response.status = 204;
      response.set_header("Upload-Offset", std::to_string(append.offset()));
    });
    if (!bodyRead) closeAfterReply();
  });

  server.Get(R"(/media/([0-9a-f]+)\.(jpg|gif|mp4))", [&uploads](const httplib::Request& request,
                                                                 httplib::Response& response) {
    auto media = uploads.media(request.matches[1], request.matches[2]);
    if (!media) {
      refuse(response, 404, "No such media");
      return;
    }
    response.status = 200;
    response.set_content(std::move(media->bytes), media->contentType.c_str());
  });
}

}  // namespace tellovant::emulator
