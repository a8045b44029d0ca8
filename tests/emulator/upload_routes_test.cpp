/*
 * Drives the emulator's resumable uploads over HTTP and, further down, the upload store directly.
 * An upload is created with a length and metadata, filled by appends that must start at its
 * current offset, checked for readiness and then served as media under an extension chosen from
 * its bytes. The HTTP tests use an ordinary client for whole requests and a raw socket where a
 * body must stop halfway or requests must share a connection. Creation needs an owner who has
 * signed in, so each setup signs a user in first. The limits, expiry and file handling are tested
 * with small budgets, a movable clock and real files.
 */
#include "emulator/src/upload_routes.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/raw_http_client.h"
#include "tests/support/root_obeys_file_modes.h"
#include "tests/support/started_emulator.h"

namespace tellovant::emulator {
namespace {

using namespace std::chrono_literals;

// "app ZW11bGF0b3ItYXBw,owner MTAwMDAwMQ==": the default app, owner "1000001", the first user an
// emulator makes.
const char* const kMetadata = "app ZW11bGF0b3ItYXBw,owner MTAwMDAwMQ==";
// kMetadata holds this id as fixed text, so the setups check that the first sign-in really yields
// it. With another id, creations would be refused for their owner and the tests would fail far
// from the cause.
const char* const kOwner = "1000001";

// An emulator with a clock the test moves, small upload limits and kOwner signed in, serving once
// made.
struct ClockedEmulator : EmulatorServer {
  ClockedEmulator() : EmulatorServer(options()) {
    start();
    EXPECT_EQ(test_support::signInNewUser(state()), kOwner) << "the owner of kMetadata";
  }

  Options options() {
    Options options;
    options.clock = [this] { return time.load(); };
    options.sessionLifetime = std::chrono::hours(2);
    // The budget is small enough to spend with two uploads of 6 and 4 bytes. An unfinished upload
    // expires after one hour and a session after two, so a jump of three hours ends both.
    options.uploadLimits = {.bytes = 10, .uploads = 2, .unfinishedLifetime = std::chrono::hours(1)};
    return options;
  }

  // The test moves this value while the server's threads read it through the clock, hence the
  // atomic.
  std::atomic<std::chrono::system_clock::time_point> time{std::chrono::system_clock::time_point(std::chrono::hours(1))};
};

class UploadRoutesTest : public ::testing::Test {
 protected:
  UploadRoutesTest() { EXPECT_EQ(test_support::signInNewUser(server.state()), kOwner) << "the owner of kMetadata"; }

  // Requests of the upload protocol must carry this version header; creation and offset requests
  // without it are answered 412. The readiness and media requests go without it.
  static httplib::Headers tus(httplib::Headers headers = {}) {
    headers.emplace("Tus-Resumable", "1.0.0");
    return headers;
  }

  // Creates an upload of `length` bytes for the default app; returns its path ("/files/<id>").
  std::string create(size_t length) {
    auto answer = client.Post("/files/", tus({{"Upload-Length", std::to_string(length)}, {"Upload-Metadata", kMetadata}}),
                              "", "application/octet-stream");
    // This is an EXPECT because a fatal ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(answer->status, 201);
    return answer->get_header_value("Location");
  }

  httplib::Result patch(const std::string& path, size_t offset, const std::string& bytes,
                        const char* type = "application/offset+octet-stream") {
    return client.Patch(path.c_str(), tus({{"Upload-Offset", std::to_string(offset)}}), bytes, type);
  }

  test_support::StartedEmulator server;
  // The client takes its port from the server, so it has to be declared after it. Members are
  // destroyed in reverse order, so the client goes first.
  httplib::Client client{"127.0.0.1", server.port()};
};

TEST_F(UploadRoutesTest, UploadInPartsThenReadinessAnswersNotReadyOnceThenServesTheMedia) {
  // The bytes begin like a JPEG file. The space after \xe0 also ends the escape; a letter a
  // directly behind it would be read as another hex digit.
  const std::string image = "\xff\xd8\xff\xe0 a small picture";
  const std::string path = create(image.size());
  ASSERT_TRUE(path.starts_with("/files/"));
  // The prefix "/files/" is seven characters long, so the rest of the path is the bare id. The
  // media path is built from the same id.
  const std::string id = path.substr(7);
  EXPECT_EQ(server.uploads().find(id)->metadata, (UploadStore::Metadata{{"app", "emulator-app"}, {"owner", kOwner}}));

  auto head = client.Head(path.c_str(), tus());
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Upload-Offset"), "0");
  EXPECT_EQ(head->get_header_value("Upload-Length"), std::to_string(image.size()));
  EXPECT_EQ(head->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(head->get_header_value("Tus-Resumable"), "1.0.0");

  // Not ready while bytes are missing, whatever the count of checks.
  EXPECT_EQ(client.Get(path.c_str())->status, 204);
  auto first = patch(path, 0, image.substr(0, 5));
  EXPECT_EQ(first->status, 204);
  EXPECT_EQ(first->get_header_value("Upload-Offset"), "5");
  EXPECT_EQ(client.Head(path.c_str(), tus())->get_header_value("Upload-Offset"), "5");
  EXPECT_EQ(patch(path, 5, image.substr(5))->get_header_value("Upload-Offset"), std::to_string(image.size()));
  // Each of the two parts counts as one append.
  EXPECT_EQ(server.uploads().find(id)->appends, 2);

  // The upload is complete now, yet the first check still answers 204. The check made while bytes
  // were missing did not use up this answer; the second check after completion reports the media.
  EXPECT_EQ(client.Get(path.c_str())->status, 204);
  EXPECT_EQ(client.Get(("/media/" + id + ".jpg").c_str())->status, 404) << "served before it is ready";
  auto ready = client.Get(path.c_str());
  EXPECT_EQ(ready->status, 200);
  const std::string url = server.baseUrl() + "/media/" + id + ".jpg";
  EXPECT_EQ(ready->get_header_value("Tellovant-Resource"), "jpg=" + url);

  auto media = client.Get(("/media/" + id + ".jpg").c_str());
  EXPECT_EQ(media->status, 200);
  EXPECT_EQ(media->body, image);
  EXPECT_EQ(media->get_header_value("Content-Type"), "image/jpeg");
  // The media is found only under the extension that fits its bytes, not under another one.
  EXPECT_EQ(client.Get(("/media/" + id + ".gif").c_str())->status, 404);
}

TEST_F(UploadRoutesTest, MediaFormatFollowsTheBytes) {
  // Without this, the first readiness check of each finished upload would answer 204 and carry no
  // resource header.
  server.uploads().setNotReadyAnswers(0);
  struct Case {
    std::string bytes;
    std::string format;
    std::string type;
  };
  // The length of 12 is given because the text starts with zero bytes, which would otherwise end
  // it at once: 4 bytes of size and 8 of "ftypmp42". The literal is split after \x18 so that the f
  // is not read as part of the escape. A PNG shows that format and type are separate: it is
  // offered as jpg but served as image/png.
  for (const Case& c : {Case{"GIF89a....", "gif", "image/gif"}, Case{std::string("\0\0\0\x18" "ftypmp42", 12), "mp4", "video/mp4"},
                        Case{"\x89PNG\r\n\x1a\n", "jpg", "image/png"}}) {
    const std::string path = create(c.bytes.size());
    patch(path, 0, c.bytes);
    EXPECT_EQ(client.Get(path.c_str())->get_header_value("Tellovant-Resource"),
              c.format + "=" + server.baseUrl() + "/media/" + path.substr(7) + "." + c.format);
    EXPECT_EQ(client.Get(("/media/" + path.substr(7) + "." + c.format).c_str())->get_header_value("Content-Type"), c.type);
  }
}

TEST_F(UploadRoutesTest, RefusesRequestsTheProtocolOrTheAppDoNotAllow) {
  // This app has a limit of 10 bytes, so a creation of 11 is refused with 413. That request names
  // no owner either, so the size is what gets reported when both are wrong.
  AppConfig small;
  small.appId = "small-app";
  small.uploadFileSizeLimit = 10;
  server.state().addApp(small);
  // This user is made without signing in, which is what one of the cases needs. The case names the
  // user by fixed text in its metadata, so the id is checked here.
  ASSERT_EQ(server.state().createUser(EmulatorServer::kDefaultAppId).userId, "1000002");
  const std::string path = create(10);
  // Half of the ten bytes are in, so the cases below have 5 as the right offset: an append at 4 is
  // a conflict, and six bytes at 5 would reach 11 and pass the length.
  patch(path, 0, "12345");

  struct Case {
    const char* what;
    // The request is stored as a function and not as its result, so it is sent only when the loop
    // reaches it and its outcome is reported under its own name.
    std::function<httplib::Result()> send;
    int status;
  };
  const Case cases[] = {
      {"creation without the version header",
       [&] { return client.Post("/files/", {{"Upload-Length", "3"}, {"Upload-Metadata", kMetadata}}, "", "text/plain"); }, 412},
      {"creation without a length",
       [&] { return client.Post("/files/", tus({{"Upload-Metadata", kMetadata}}), "", "text/plain"); }, 400},
      {"creation with a negative length",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "-1"}, {"Upload-Metadata", kMetadata}}), "", "text/plain"); }, 400},
      {"creation for an unknown app",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app bm9uZQ=="}}), "", "text/plain"); }, 400},
      {"creation without an owner",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app ZW11bGF0b3ItYXBw"}}), "", "text/plain"); }, 403},
      {"creation for an owner the app does not know",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app ZW11bGF0b3ItYXBw,owner dTE="}}), "", "text/plain"); }, 403},
      {"creation for a user of the app who never signed in",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app ZW11bGF0b3ItYXBw,owner MTAwMDAwMg=="}}), "", "text/plain"); }, 403},
      {"creation for an owner of another app",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app c21hbGwtYXBw,owner MTAwMDAwMQ=="}}), "", "text/plain"); }, 403},
      {"creation over the app's limit",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "11"}, {"Upload-Metadata", "app c21hbGwtYXBw"}}), "", "text/plain"); }, 413},
      {"creation with metadata that is not base64",
       [&] { return client.Post("/files/", tus({{"Upload-Length", "3"}, {"Upload-Metadata", "app ZW11bGF0b3ItYXBw,x !!"}}), "", "text/plain"); }, 400},
      {"offset of an unknown upload", [&] { return client.Head("/files/0123", tus()); }, 404},
      {"offset without the version header", [&] { return client.Head(path.c_str()); }, 412},
      {"append at another offset", [&] { return patch(path, 4, "x"); }, 409},
      {"append of another content type", [&] { return patch(path, 5, "x", "application/octet-stream"); }, 415},
      {"append beyond the length", [&] { return patch(path, 5, "123456"); }, 413},
      {"append to an unknown upload", [&] { return patch("/files/0123", 0, "x"); }, 404},
      {"readiness of an unknown upload", [&] { return client.Get("/files/0123"); }, 404},
  };
  for (const auto& c : cases) {
    auto answer = c.send();
    // A result without an answer must stop the test here, since the next line reads through it.
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body;
  }
  EXPECT_EQ(client.Head(path.c_str(), tus())->get_header_value("Upload-Offset"), "5") << "refusals change nothing";
}

TEST_F(UploadRoutesTest, KeepsTheBytesThatArrivedBeforeTheConnectionBroke) {
  const std::string path = create(1000);
  testing::RawClient broken(server.port());
  ASSERT_TRUE(broken.connected());
  // The header promises 1000 bytes and 400 follow, so the server is left waiting for the rest of
  // the body.
  broken.send("PATCH " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\n"
              "Upload-Offset: 0\r\nContent-Type: application/offset+octet-stream\r\n"
              "Content-Length: 1000\r\n\r\n" + std::string(400, 'a'));
  // Only the sending side is closed. The server sees the end of the data, while its reply can
  // still be read on this socket.
  broken.endSending();
  // The server reads what arrived, finds the connection ended and answers; the append is over by then.
  const auto reply = broken.receiveUntilClosed(10s);
  ASSERT_TRUE(reply.has_value()) << "the broken connection stayed open";
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 400")) << *reply;

  EXPECT_EQ(client.Head(path.c_str(), tus())->get_header_value("Upload-Offset"), "400");
  // The client goes on from the offset it asked for: the 400 bytes kept and these 600 make up the
  // length of 1000.
  EXPECT_EQ(patch(path, 400, std::string(600, 'b'))->status, 204);
  EXPECT_EQ(server.uploads().find(path.substr(7))->bytes, std::string(400, 'a') + std::string(600, 'b'));
  EXPECT_EQ(server.uploads().find(path.substr(7))->appends, 2) << "the broken append counts";
}

// An append that runs holds no other request: the offset is answered at once with the one the ended
// appends left, another append is refused at once (423), and the running one completes the upload
// whole once its client sends the rest.
TEST_F(UploadRoutesTest, WhileAnAppendRunsTheOffsetIsAnsweredAtOnceAndAnotherAppendIsRefused) {
  const std::string path = create(10);
  const std::string id = path.substr(7);
  ASSERT_EQ(patch(path, 0, "abc")->status, 204);
  testing::RawClient slow(server.port());
  ASSERT_TRUE(slow.connected());
  // Two of the seven announced bytes are sent, which keeps the append running until the test sends
  // the rest: 3 + 2 + 5 = 10.
  slow.send("PATCH " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nUpload-Offset: 3\r\n"
            "Content-Type: application/offset+octet-stream\r\nContent-Length: 7\r\n\r\nde");
  // The append runs once its first bytes are in.
  for (const auto until = std::chrono::steady_clock::now() + 10s;
       server.uploads().find(id)->offset < 5 && std::chrono::steady_clock::now() < until;) {
    // The bytes arrive on a server thread at no fixed moment, so the test looks again each
    // millisecond and gives up after ten seconds.
    std::this_thread::sleep_for(1ms);
  }
  // find() counts what the running append has written, 3 + 2 = 5, whereas the offset request below
  // still answers 3, the state before that append.
  ASSERT_EQ(server.uploads().find(id)->offset, 5u);

  auto head = client.Head(path.c_str(), tus());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200) << head->body;
  EXPECT_EQ(head->get_header_value("Upload-Offset"), "3") << "the running append's bytes count once it ends";
  // Both the answered offset and the written one are tried. Each gets 423 and not 409, so neither
  // of them lets a second append in while one is running.
  for (const size_t offset : {3, 5}) {
    auto second = patch(path, offset, "x");
    ASSERT_TRUE(second) << offset;
    EXPECT_EQ(second->status, 423) << offset << ": " << second->body;
  }
  EXPECT_EQ(client.Get(path.c_str())->status, 204) << "not ready while the append runs";

  slow.send("fghij");
  // The connection may stay open after the reply, so the test waits for the end of the headers and
  // not for a close. A 204 has no body to wait for.
  const auto reply = slow.receiveUntil("\r\n\r\n", 10s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 204")) << *reply;
  EXPECT_NE(reply->find("Upload-Offset: 10\r\n"), std::string::npos) << *reply;
  EXPECT_EQ(client.Head(path.c_str(), tus())->get_header_value("Upload-Offset"), "10");
  EXPECT_EQ(server.uploads().find(id)->bytes, "abcdefghij");
  EXPECT_EQ(server.uploads().find(id)->appends, 2) << "the refused appends do not count";
}

TEST_F(UploadRoutesTest, AnAppendRefusedBeforeItsBodyWasReadClosesTheConnection) {
  const std::string path = create(10);
  // The body is sent along with the headers in each case, so a refusal leaves its three bytes
  // unread on the connection.
  const auto append = [&](const char* offset) {
    return "PATCH " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nUpload-Offset: " + offset +
           "\r\nContent-Type: application/offset+octet-stream\r\nContent-Length: 3\r\n\r\nxyz";
  };
  const std::string offsetRequest = "HEAD " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\n\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
    int replies;
  };
  // The refused case comes first and must leave the upload at offset 0, or the second case could
  // not append there.
  const Case cases[] = {
      // The unread body is not taken for the request after it: the connection ends after the refusal.
      {"refused at another offset", append("5"), "HTTP/1.1 409", 1},
      {"taken whole", append("0"), "HTTP/1.1 204", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RawClient pipelined(server.port());
    ASSERT_TRUE(pipelined.connected());
    pipelined.send(c.request + offsetRequest);
    // Nothing more will be sent, so the server can close after its last reply and
    // receiveUntilClosed() does not run into its timeout.
    pipelined.endSending();
    const auto replies = pipelined.receiveUntilClosed(10s);
    ASSERT_TRUE(replies.has_value());
    EXPECT_TRUE(replies->starts_with(c.status)) << *replies;
    int count = 0;
    // Counting the status lines counts the replies. After a refusal the pipelined offset request
    // must get none; after an accepted append it must get its own.
    for (size_t at = replies->find("HTTP/1.1 "); at != std::string::npos; at = replies->find("HTTP/1.1 ", at + 1)) ++count;
    EXPECT_EQ(count, c.replies) << *replies;
    EXPECT_EQ(replies->find("HTTP/1.1 400"), std::string::npos) << *replies;
  }
  // The three bytes are there once, from the accepted append alone.
  EXPECT_EQ(server.uploads().find(path.substr(7))->bytes, "xyz");
}

TEST(UploadLimitsTest, UnfinishedUploadsStayWithinTheBudgetAndExpireWhileFinishedOnesStayServed) {
  ClockedEmulator server;
  server.uploads().setNotReadyAnswers(0);
  httplib::Client client{"127.0.0.1", server.port()};
  const auto create = [&](int length) {
    auto answer = client.Post(
        "/files/", {{"Tus-Resumable", "1.0.0"}, {"Upload-Length", std::to_string(length)}, {"Upload-Metadata", kMetadata}},
        "", "text/plain");
    // A request without an answer gives status 0, which fails the comparison instead of reading a
    // missing reply.
    return answer ? std::make_pair(answer->status, answer->get_header_value("Location")) : std::make_pair(0, std::string());
  };
  const auto offsetStatus = [&](const std::string& path) {
    return client.Head(path.c_str(), {{"Tus-Resumable", "1.0.0"}})->status;
  };
  // This helper appends at offset 0 only, so it suits uploads that have no bytes yet.
  const auto patch = [&](const std::string& path, const std::string& bytes) {
    return client.Patch(path.c_str(), {{"Tus-Resumable", "1.0.0"}, {"Upload-Offset", "0"}}, bytes,
                        "application/offset+octet-stream")->status;
  };

  const auto unfinished = create(6);
  const auto finished = create(4);
  ASSERT_EQ(unfinished.first, 201);
  ASSERT_EQ(finished.first, 201);
  EXPECT_EQ(create(1).first, 507) << "two unfinished uploads, ten bytes: the budget is spent";
  ASSERT_EQ(patch(finished.second, "abcd"), 204);
  // The upload count would allow this one, since only one upload is unfinished. The bytes do not:
  // 6 + 5 = 11 exceeds 10, while the four asked for next bring the sum to exactly 10.
  EXPECT_EQ(create(5).first, 507) << "the unfinished upload's six bytes and five more";
  const auto third = create(4);
  EXPECT_EQ(third.first, 201) << "the finished upload left the budget";
  EXPECT_EQ(create(1).first, 507) << "ten bytes again";
  ASSERT_EQ(client.Get(finished.second.c_str())->status, 200);
  EXPECT_EQ(client.Get(("/media/" + finished.second.substr(7) + ".jpg").c_str())->body, "abcd");

  server.time = server.time.load() + std::chrono::minutes(59);
  // Two of the four bytes are sent, so the upload stays unfinished but its hour starts again at
  // this moment.
  ASSERT_EQ(client.Patch(third.second.c_str(), {{"Tus-Resumable", "1.0.0"}, {"Upload-Offset", "0"}}, "ab",
                         "application/offset+octet-stream")->status, 204);
  // This brings the time since the first creation to exactly one hour, and the upload is expired
  // at that point, not just after it.
  server.time = server.time.load() + std::chrono::minutes(1);
  EXPECT_EQ(offsetStatus(unfinished.second), 404) << "an hour without bytes";
  EXPECT_EQ(offsetStatus(third.second), 200) << "bytes came a minute ago";
  EXPECT_EQ(offsetStatus(finished.second), 200) << "a finished upload does not expire";
  // The upload still unfinished has a length of 4, and 4 + 6 = 10 fits the budget again.
  EXPECT_EQ(create(6).first, 201) << "the expired upload left room";

  // Three hours exceed both the session lifetime and the lifetime of the two unfinished uploads.
  // Creating still works because the owner needs to have signed in once, not to have an open
  // session.
  server.time = server.time.load() + std::chrono::hours(3);
  EXPECT_EQ(server.state().openSessions(), 0u);
  EXPECT_EQ(create(2).first, 201) << "the owner's sessions expired, but the owner signed in once";
  EXPECT_EQ(client.Get(("/media/" + finished.second.substr(7) + ".jpg").c_str())->body, "abcd");
}

// An append whose bytes cannot be written to the upload's file is answered with the failure and leaves
// the upload's offset where it was, so that the client can send the part again.
TEST(UploadStorageTest, AnAppendWhoseBytesCannotBeWrittenIsAnswered507AndKeepsTheOffset) {
  // Made on a thread that obeys file modes, as the emulator's threads then do: an upload's file without
  // write permission refuses their writes although the tests run as root.
  std::optional<test_support::StartedEmulator> server;
  // The thread is joined before the server is used, so emplace() has finished by then. The
  // optional belongs to the test and lets the server outlive the thread that made it, while the
  // test's own thread keeps its usual rights.
  std::thread([&server] {
    test_support::RootObeysFileModes obeying;
    server.emplace();
  }).join();
  ASSERT_EQ(test_support::signInNewUser(server->state()), kOwner);
  server->uploads().setNotReadyAnswers(0);
  httplib::Client client{"127.0.0.1", server->port()};
  const httplib::Headers tus{{"Tus-Resumable", "1.0.0"}};
  const auto patch = [&](const std::string& path, int offset, const std::string& bytes) {
    httplib::Headers headers = tus;
    headers.emplace("Upload-Offset", std::to_string(offset));
    return client.Patch(path.c_str(), headers, bytes, "application/offset+octet-stream");
  };
  httplib::Headers creation = tus;
  creation.insert({{"Upload-Length", "6"}, {"Upload-Metadata", kMetadata}});
  const std::string path = client.Post("/files/", creation, "", "text/plain")->get_header_value("Location");
  // Half of the six bytes go in while the file is still writable, so the failure below has an
  // offset other than 0 to preserve.
  ASSERT_EQ(patch(path, 0, "GIF")->status, 204);

  // The store keeps each upload in a file named by its id, which lets the test take away write
  // permission for this one alone.
  const auto file = server->uploads().mediaFolder() / path.substr(7);
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  auto refused = patch(path, 3, "89a");
  // Write permission comes back before anything is checked; the same part is sent again below and
  // must then succeed.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 507);
  // The answer passes on the system's reason for the failed write.
  EXPECT_NE(refused->body.find("Permission denied"), std::string::npos) << refused->body;
  EXPECT_EQ(refused->get_header_value("Tus-Resumable"), "1.0.0");
  EXPECT_EQ(client.Head(path.c_str(), tus)->get_header_value("Upload-Offset"), "3");
  EXPECT_EQ(client.Get(path.c_str())->status, 204) << "bytes are missing";

  // The same part at the same offset is accepted, so the failed append neither moved the offset
  // nor left the upload locked with 423.
  auto resent = patch(path, 3, "89a");
  EXPECT_EQ(resent->status, 204);
  EXPECT_EQ(resent->get_header_value("Upload-Offset"), "6");
  ASSERT_EQ(client.Get(path.c_str())->status, 200);
  EXPECT_EQ(client.Get(("/media/" + path.substr(7) + ".gif").c_str())->body, "GIF89a");
}

// Room is made for new uploads without forgetting any finished one: every media stays served.
TEST(UploadStoreTest, FinishedMediaStayServedAfterManyMoreUploadsThanTheBudgetHolds) {
  EmulatorState state({}, std::chrono::hours(1));
  AppConfig app;
  app.appId = EmulatorServer::kDefaultAppId;
  state.addApp(app);
  // The store is used directly, without HTTP. Its budget is 8 bytes, and each upload below is
  // exactly that long, "GIF87a-" and one digit, so a finished upload that still counted would
  // block the next creation.
  UploadStore store(state, {.bytes = 8, .uploads = 2});
  store.setNotReadyAnswers(0);
  const UploadStore::Metadata metadata{{"app", app.appId}, {"owner", test_support::signInNewUser(state)}};
  std::vector<std::pair<std::string, std::string>> served;  // id, bytes
  for (int i = 0; i < 10; ++i) {
    const std::string bytes = "GIF87a-" + std::to_string(i);
    const auto id = store.create(bytes.size(), metadata);
    // The append is a temporary object that ends with this statement. That completes the upload
    // before its readiness is checked in the next one.
    store.beginAppend(id, 0).write(bytes.data(), bytes.size());
    ASSERT_TRUE(store.checkReadiness(id).ready);
    served.emplace_back(id, bytes);
  }
  for (const auto& [id, bytes] : served) {
    const auto media = store.media(id, "gif");
    // The media are read only after all ten uploads were made, so the earliest would be missing if
    // room had been gained by dropping it.
    ASSERT_TRUE(media.has_value()) << bytes;
    EXPECT_EQ(media->file->read(), bytes);
    EXPECT_EQ(media->contentType, "image/gif");
    EXPECT_EQ(store.find(id)->bytes, bytes);
  }
  EXPECT_EQ(store.size(), 10u);
}

// An upload's bytes go to a file of the store's own folder, readable by the emulator's user alone, as
// they come; the files go on clear() and the folder with the store.
TEST(UploadStoreTest, FinishedMediaAreFilesOfTheStoresFolderThatGoWithIt) {
  namespace fs = std::filesystem;
  EmulatorState state({}, std::chrono::hours(1));
  AppConfig app;
  app.appId = EmulatorServer::kDefaultAppId;
  state.addApp(app);
  const UploadStore::Metadata metadata{{"app", app.appId}, {"owner", test_support::signInNewUser(state)}};
  // The optional lets the test destroy the store with reset() and then look at the disk. Building
  // in place passes the arguments straight to the constructor, so no store is copied or moved.
  std::optional<UploadStore> store(std::in_place, state, UploadStore::Limits{.bytes = 6, .uploads = 1});
  store->setNotReadyAnswers(0);
  const fs::path folder = store->mediaFolder();
  // The owner may read, write and enter the folder; group and others have no rights.
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);

  const auto id = store->create(6, metadata);
  EXPECT_EQ(fs::status(folder / id).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The budget allows a single upload of six bytes. Both halves go to the same file, each through
  // its own append that ends with its statement.
  EXPECT_TRUE(store->beginAppend(id, 0).write("GIF", 3));
  EXPECT_EQ(fs::file_size(folder / id), 3u) << "unfinished bytes are in the file";
  EXPECT_TRUE(store->beginAppend(id, 3).write("89a", 3));
  EXPECT_EQ(fs::file_size(folder / id), 6u);
  EXPECT_EQ(store->checkReadiness(id).urls.count("gif"), 1u);
  EXPECT_EQ(store->media(id, "gif")->file->read(), "GIF89a");
  // A length of 0 needs no append. This creation also succeeds because the upload before it is
  // finished and no longer counts against the limit of one.
  const auto empty = store->create(0, metadata);
  EXPECT_TRUE(store->checkReadiness(empty).ready) << "an empty upload is finished as made";
  // Bytes without a known beginning, here none at all, are offered as jpg.
  EXPECT_EQ(store->media(empty, "jpg")->file->size(), 0u);

  store->clear();
  EXPECT_TRUE(fs::is_empty(folder));
  // clear() removes the files but keeps the folder, so the store can go on taking uploads.
  const auto again = store->create(3, metadata);
  EXPECT_TRUE(store->beginAppend(again, 0).write("abc", 3));
  EXPECT_EQ(fs::file_size(folder / again), 3u);
  store.reset();
  EXPECT_FALSE(fs::exists(folder));
}

TEST(UploadStoreTest, WhileAnAppendRunsItsBytesCountOnlyOnceItEnds) {
  EmulatorState state({}, std::chrono::hours(1));
  AppConfig app;
  app.appId = EmulatorServer::kDefaultAppId;
  state.addApp(app);
  UploadStore store(state);
  const auto id = store.create(6, {{"app", app.appId}, {"owner", test_support::signInNewUser(state)}});
  // The optional keeps the append alive across the following statements; as a temporary it would
  // end at once.
  std::optional<UploadStore::Append> append(store.beginAppend(id, 0));
  EXPECT_TRUE(append->write("abc", 3));
  // Three bytes are in and four more would make 7 of 6. The write is refused whole: the offset is
  // 3 at the end, so not even the bytes that would have fitted are taken.
  EXPECT_FALSE(append->write("defg", 4)) << "beyond the length";
  // The pair is offset and length. The offset is still 0, although three bytes were written.
  EXPECT_EQ(store.offsetOf(id), std::make_pair(uint64_t{0}, uint64_t{6}));
  for (const uint64_t offset : {0, 3}) {
    try {
      store.beginAppend(id, offset);
      ADD_FAILURE() << "a second append began at " << offset;
    } catch (const UploadError& error) {
      EXPECT_EQ(error.status(), 423) << error.what();
    }
  }
  // end() makes the written bytes count and returns the new offset. It also frees the upload for
  // the next append, although the append object itself still exists.
  EXPECT_EQ(append->end(), 3u);
  EXPECT_EQ(store.offsetOf(id), std::make_pair(uint64_t{3}, uint64_t{6}));
  EXPECT_TRUE(store.beginAppend(id, 3).write("def", 3));
  EXPECT_EQ(store.find(id)->bytes, "abcdef");
}

TEST(UploadStoreTest, ParsesMetadataAndRefusesMalformedValues) {
  EXPECT_EQ(UploadStore::parseMetadata("a Zm9v, b ,c YmFyYg=="),
            (UploadStore::Metadata{{"a", "foo"}, {"b", ""}, {"c", "barb"}}));
  EXPECT_TRUE(UploadStore::parseMetadata("").empty());
  // In order: base64 without its padding, with too much padding, with padding in the middle, a key
  // given twice, an empty key, and a character outside the alphabet. The good text above shows
  // that spaces around a comma and a key without a value are accepted.
  for (const char* bad : {"a Zm9", "a Zm9v=", "a Zm=v", "a Zm9v,a YmFy", ",a", "a Zm9v!"}) {
    EXPECT_THROW(UploadStore::parseMetadata(bad), UploadError) << bad;
  }
}

}  // namespace
}  // namespace tellovant::emulator
