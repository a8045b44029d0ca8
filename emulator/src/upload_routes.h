// The HTTP face of the emulator's UploadStore:
//   OPTIONS /files/        the tus version and extensions;
//   POST    /files/        creates an upload (Upload-Length, Upload-Metadata); 201 with a relative Location;
//   HEAD    /files/<id>    the upload's Upload-Offset and Upload-Length;
//   PATCH   /files/<id>    appends the body (application/offset+octet-stream) at Upload-Offset, keeping
//                          the bytes received when the connection breaks; 204 with the new offset;
//   GET     /files/<id>    the readiness check: 204 while not ready, then 200 with the
//                          "Tellovant-Resource" header listing the media URLs;
//   GET     /media/<id>.<format>   the uploaded media.
// tus requests without "Tus-Resumable: 1.0.0" get 412; refusals carry a plain-text reason.
#pragma once

#include <functional>

#include "emulator/src/upload_store.h"

namespace httplib {
class Server;
}

namespace tellovant::emulator {

// Adds the routes to `server`; `uploads` must outlive it. An append answered before its body was read
// to the end calls `closeAfterReply` while it is handled, so that the rest of the body is not read as
// the connection's next request.
void registerUploadRoutes(httplib::Server& server, UploadStore& uploads, std::function<void()> closeAfterReply);

}  // namespace tellovant::emulator
