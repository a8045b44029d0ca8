// The HTTP face of the emulator's UploadStore:
//   OPTIONS /files/        the tus version and extensions;
//   POST    /files/        creates an upload (Upload-Length, Upload-Metadata); 201 with a relative Location;
//   HEAD    /files/<id>    the upload's Upload-Offset (that of the appends that ended) and
//                          Upload-Length, at once;
//   PATCH   /files/<id>    appends the body (application/offset+octet-stream) at Upload-Offset as it
//                          arrives, keeping the bytes received when the connection breaks; 204 with
//                          the new offset; 423 at once while another append to the upload runs; 507
//                          when the bytes that finish the upload cannot be written to its file (the
//                          offset stays where it was);
//   GET     /files/<id>    the readiness check: 204 while not ready, then 200 with the
//                          "Tellovant-Resource" header listing the media URLs;
//   GET     /media/<id>.<format>   the uploaded media.
// tus requests without "Tus-Resumable: 1.0.0" get 412; refusals carry a plain-text reason.
#pragma once

#include <cstddef>

#include "emulator/src/http_server.h"
#include "emulator/src/upload_store.h"

namespace tellovant::emulator {

// Adds the routes to `server`; `uploads` must outlive it. Requests other than appends may carry at
// most `maxUnusedBodyBytes` of body; an append, what the upload still misses.
void registerUploadRoutes(HttpServer& server, UploadStore& uploads, std::size_t maxUnusedBodyBytes);

}  // namespace tellovant::emulator
