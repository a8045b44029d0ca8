// The SDK's record codec against the Thrift compiler's generated code, on the same data and the same
// protocol over a memory buffer: a feed reply of 20 posts (author, content, mentions) and an
// authentication reply (user, platform settings, application info), each encoded and decoded. Two
// baselines: the compiler's plain mode, whose records read and write through virtual protocol calls,
// and its templated mode, whose records call the protocol directly. The workload is built twice, apart:
// in the SDK's records, which the SDK encodes (its bytes are what every decoder reads), and in the plain
// generated records, which the plain mode encodes and from whose bytes the templated records are read.
// After the runs the program checks every side's work: what each encoder wrote last and what each
// decoder read last (written out again by the same code) must read back, in the plain generated
// records, as the workload built in them, field by field; so the SDK's encoder is checked by the
// generated decoder against records no SDK code made. Every iteration's work is counted as well: the
// bytes each iteration's encoder added to the buffer must be those of the checked output, and each
// iteration's decoder must read the whole reply, so that a side skipping iterations fails. It prints
// FAILED and exits 1 otherwise. The last line is the ratio of the SDK's total median time to that of
// the faster baseline.
#include <benchmark/benchmark.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "olvex_templated_types.h"
#include "olvex_types.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"

namespace {

using namespace tellovant::sdk::internal::generated::thrifty;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;
using Protocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;
using StringMap = std::unordered_map<std::string, std::string>;

THIdentity identity(const std::string& provider, const std::string& id) {
  THIdentity result;
  result.provider = provider;
  result.providerId = id;
  return result;
}

// The workload in the SDK's records.
std::vector<THActivityPost> feedReply() {
  std::vector<THActivityPost> posts;
  for (int i = 0; i < 20; ++i) {
    THActivityPost post;
    post.id = "5f1c0a3e9b7d4c2a8e6f" + std::to_string(1000 + i);
    post.content = THContent{};
    post.content->text = "Post number " + std::to_string(i) + " mentioning @ann and @bob, with a link to the new level.";
    post.content->imageUrl = "https://cdn.example.com/images/" + std::to_string(i) + ".jpg";
    post.content->button = THButton{};
    post.content->button->buttonTitle = "Play";
    post.content->button->buttonAction = "app://levels/" + std::to_string(i);
    post.author = THPostAuthor{};
    post.author->id = "user-" + std::to_string(i % 5);
    post.author->displayName = "Player " + std::to_string(i % 5);
    post.author->avatarUrl = "https://cdn.example.com/avatars/" + std::to_string(i % 5) + ".png";
    post.author->identities = std::vector{identity("facebook", "1000" + std::to_string(i))};
    post.author->verified = i % 3 == 0;
    post.author->isApp = false;
    post.author->publicProperties = StringMap{{"level", std::to_string(i)}, {"team", "red"}};
    post.createdAt = 1700000000 + i;
    post.commentsCount = i;
    post.likesCount = 2 * i;
    post.likedByMe = i % 2 == 0;
    post.feedId = "global";
    post.mentions = std::vector<THMention>(2);
    for (int m = 0; m < 2; ++m) {
      auto& mention = (*post.mentions)[size_t(m)];
      mention.startIdx = 25 + 9 * m;
      mention.endIdx = 29 + 9 * m;
      mention.userId = "user-" + std::to_string(m);
      mention.type = "user";
    }
    posts.push_back(std::move(post));
  }
  return posts;
}

THSdkAuthResponse authReply() {
  THSdkAuthResponse reply;
  reply.sessionId = "9d3c2b1a-7e6f-4a5b-8c9d-0e1f2a3b4c5d";
  reply.user = THPrivateUser{};
  reply.user->id = "user-1";
  reply.user->password = "p4ssw0rd-generated-by-server";
  reply.user->displayName = "Player 1";
  reply.user->avatarUrl = "https://cdn.example.com/avatars/1.png";
  reply.user->publicProperties = StringMap{{"level", "12"}, {"team", "red"}};
  reply.user->privateProperties = StringMap{{"email", "player@example.com"}};
  reply.user->internalPublicProperties = StringMap{};
  reply.user->internalPrivateProperties = StringMap{{"friendlist-hash", "a1b2c3"}};
  reply.user->identities = std::vector{identity("facebook", "10001"), identity("google", "20002")};
  reply.serverTime = 1700000000;
  reply.appPlatformProperties = THAppPlatformProperties{};
  reply.appPlatformProperties->pushNotificationsSenderId = "123456789";
  reply.appPlatformProperties->pushNotificationsStatus = true;
  reply.appPlatformProperties->appleTeamId = "TEAM123";
  reply.appPlatformProperties->appleBundleId = "com.example.game";
  reply.appPlatformProperties->enabled = true;
  reply.appPlatformProperties->iapEnabled = true;
  reply.firstSession = false;
  reply.applicationInfo = THApplicationInfo{};
  reply.applicationInfo->name = "Example Game";
  reply.applicationInfo->iconUrl = "https://cdn.example.com/icon.png";
  reply.applicationInfo->properties = StringMap{{"invites_enabled", "true"}, {"feed_enabled", "true"}};
  reply.uploadEndpoint = "https://upload.example.com/";
  reply.uploadChunkSize = THUploadChunkSize{};
  reply.uploadChunkSize->wifi = 1 << 20;
  reply.uploadChunkSize->lte = 512 << 10;
  reply.uploadChunkSize->tg = 128 << 10;
  reply.uploadChunkSize->other = 64 << 10;
  reply.uploadFileSizeLimit = 50 << 20;
  return reply;
}

// The same workload in the plain generated records, built apart from the SDK's code: what every side's
// output must read as.
olvex::THIdentity generatedIdentity(const std::string& provider, const std::string& id) {
  olvex::THIdentity result;
  result.__set_provider(provider);
  result.__set_providerId(id);
  return result;
}

std::vector<olvex::THActivityPost> generatedFeedReply() {
  using GeneratedMap = std::map<std::string, std::string>;
  std::vector<olvex::THActivityPost> posts;
  for (int i = 0; i < 20; ++i) {
    olvex::THActivityPost post;
    post.__set_id("5f1c0a3e9b7d4c2a8e6f" + std::to_string(1000 + i));
    olvex::THButton button;
    button.__set_buttonTitle("Play");
    button.__set_buttonAction("app://levels/" + std::to_string(i));
    olvex::THContent content;
    content.__set_text("Post number " + std::to_string(i) + " mentioning @ann and @bob, with a link to the new level.");
    content.__set_imageUrl("https://cdn.example.com/images/" + std::to_string(i) + ".jpg");
    content.__set_button(button);
    post.__set_content(content);
    olvex::THPostAuthor author;
    author.__set_id("user-" + std::to_string(i % 5));
    author.__set_displayName("Player " + std::to_string(i % 5));
    author.__set_avatarUrl("https://cdn.example.com/avatars/" + std::to_string(i % 5) + ".png");
    author.__set_identities({generatedIdentity("facebook", "1000" + std::to_string(i))});
    author.__set_verified(i % 3 == 0);
    author.__set_isApp(false);
    author.__set_publicProperties(GeneratedMap{{"level", std::to_string(i)}, {"team", "red"}});
    post.__set_author(author);
    post.__set_createdAt(1700000000 + i);
    post.__set_commentsCount(i);
    post.__set_likesCount(2 * i);
    post.__set_likedByMe(i % 2 == 0);
    post.__set_feedId("global");
    std::vector<olvex::THMention> mentions(2);
    for (int m = 0; m < 2; ++m) {
      auto& mention = mentions[size_t(m)];
      mention.__set_startIdx(25 + 9 * m);
      mention.__set_endIdx(29 + 9 * m);
      mention.__set_userId("user-" + std::to_string(m));
      mention.__set_type("user");
    }
    post.__set_mentions(mentions);
    posts.push_back(std::move(post));
  }
  return posts;
}

olvex::THSdkAuthResponse generatedAuthReply() {
  using GeneratedMap = std::map<std::string, std::string>;
  olvex::THSdkAuthResponse reply;
  reply.__set_sessionId("9d3c2b1a-7e6f-4a5b-8c9d-0e1f2a3b4c5d");
  olvex::THPrivateUser user;
  user.__set_id("user-1");
  user.__set_password("p4ssw0rd-generated-by-server");
  user.__set_displayName("Player 1");
  user.__set_avatarUrl("https://cdn.example.com/avatars/1.png");
  user.__set_publicProperties(GeneratedMap{{"level", "12"}, {"team", "red"}});
  user.__set_privateProperties(GeneratedMap{{"email", "player@example.com"}});
  user.__set_internalPublicProperties(GeneratedMap{});
  user.__set_internalPrivateProperties(GeneratedMap{{"friendlist-hash", "a1b2c3"}});
  user.__set_identities({generatedIdentity("facebook", "10001"), generatedIdentity("google", "20002")});
  reply.__set_user(user);
  reply.__set_serverTime(1700000000);
  olvex::THAppPlatformProperties platform;
  platform.__set_pushNotificationsSenderId("123456789");
  platform.__set_pushNotificationsStatus(true);
  platform.__set_appleTeamId("TEAM123");
  platform.__set_appleBundleId("com.example.game");
  platform.__set_enabled(true);
  platform.__set_iapEnabled(true);
  reply.__set_appPlatformProperties(platform);
  reply.__set_firstSession(false);
  olvex::THApplicationInfo application;
  application.__set_name("Example Game");
  application.__set_iconUrl("https://cdn.example.com/icon.png");
  application.__set_properties(GeneratedMap{{"invites_enabled", "true"}, {"feed_enabled", "true"}});
  reply.__set_applicationInfo(application);
  reply.__set_uploadEndpoint("https://upload.example.com/");
  olvex::THUploadChunkSize chunks;
  chunks.__set_wifi(1 << 20);
  chunks.__set_lte(512 << 10);
  chunks.__set_tg(128 << 10);
  chunks.__set_other(64 << 10);
  reply.__set_uploadChunkSize(chunks);
  reply.__set_uploadFileSizeLimit(50 << 20);
  return reply;
}

std::shared_ptr<TMemoryBuffer> readerOf(const std::string& bytes) {
  return std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                         uint32_t(bytes.size()));
}

// The generated code's own way of writing and reading a list result; `G` is a record of either mode.
template <class G>
void writeGeneratedList(Protocol& protocol, const std::vector<G>& list) {
  protocol.writeListBegin(T_STRUCT, uint32_t(list.size()));
  for (const auto& element : list) element.write(&protocol);
  protocol.writeListEnd();
}

template <class G>
void readGeneratedList(Protocol& protocol, std::vector<G>& list) {
  TType elementType;
  uint32_t size = 0;
  protocol.readListBegin(elementType, size);
  list.clear();
  list.resize(size);
  for (auto& element : list) element.read(&protocol);
  protocol.readListEnd();
}

// How each codec writes and reads the two replies.
struct Sdk {
  using Posts = std::vector<THActivityPost>;
  using Auth = THSdkAuthResponse;
  static void writePosts(Protocol& p, const Posts& posts) { WireCodec::write(p, posts); }
  static Posts readPosts(Protocol& p) { return WireCodec::read<Posts>(p); }
  static void writeAuth(Protocol& p, const Auth& reply) { THSdkAuthResponse::write(p, reply); }
  static Auth readAuth(Protocol& p) { return THSdkAuthResponse::read(p); }
};

template <class Post, class AuthReply>
struct Generated {
  using Posts = std::vector<Post>;
  using Auth = AuthReply;
  static void writePosts(Protocol& p, const Posts& posts) { writeGeneratedList(p, posts); }
  static Posts readPosts(Protocol& p) {
    Posts posts;
    readGeneratedList(p, posts);
    return posts;
  }
  static void writeAuth(Protocol& p, const Auth& reply) { reply.write(&p); }
  static Auth readAuth(Protocol& p) {
    Auth reply;
    reply.read(&p);
    return reply;
  }
};
using Plain = Generated<olvex::THActivityPost, olvex::THSdkAuthResponse>;
using Templated = Generated<olvex_templated::THActivityPost, olvex_templated::THSdkAuthResponse>;

template <class Value, class Write>
std::string bytesOf(const Value& value, Write write) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  Protocol protocol(buffer);
  write(protocol, value);
  return buffer->getBufferAsString();
}

template <class Value, class Read>
Value valueOf(const std::string& bytes, Read read) {
  Protocol protocol(readerOf(bytes));
  return read(protocol);
}

// The data of each reply in a codec's records.
template <class Codec>
struct Records {
  typename Codec::Posts posts;
  typename Codec::Auth auth;
};

// The records `Codec` reads from the bytes of `records`, written by the plain generated code.
template <class Codec>
Records<Codec> readRecords(const Records<Plain>& records) {
  return {valueOf<typename Codec::Posts>(bytesOf(records.posts, Plain::writePosts), Codec::readPosts),
          valueOf<typename Codec::Auth>(bytesOf(records.auth, Plain::writeAuth), Codec::readAuth)};
}

// The SDK's records and their bytes, which every decoder reads; the plain records, built apart, and the
// templated ones read from theirs.
struct Workload {
  std::vector<THActivityPost> posts = feedReply();
  THSdkAuthResponse auth = authReply();
  std::string postsBytes = bytesOf(posts, Sdk::writePosts);
  std::string authBytes = bytesOf(auth, Sdk::writeAuth);
  Records<Plain> plain{generatedFeedReply(), generatedAuthReply()};
  Records<Templated> templated = readRecords<Templated>(plain);

  const std::vector<THActivityPost>& postsOf(Sdk) const { return posts; }
  const THSdkAuthResponse& authOf(Sdk) const { return auth; }
  const Plain::Posts& postsOf(Plain) const { return plain.posts; }
  const Plain::Auth& authOf(Plain) const { return plain.auth; }
  const Templated::Posts& postsOf(Templated) const { return templated.posts; }
  const Templated::Auth& authOf(Templated) const { return templated.auth; }
};

const Workload& workload() {
  static const Workload kWorkload;
  return kWorkload;
}

// What each benchmark left after its runs: the bytes its encoder wrote last, or the value its decoder
// read last written out again by the same codec.
std::map<std::string, std::string>& output() {
  static std::map<std::string, std::string> all;
  return all;
}

// What each benchmark's iterations did, over all its runs: how many there were, and the bytes their
// encoder wrote or their decoder read, counted in each iteration; and the bytes one iteration must
// write (those of the checked output) or read (the whole reply).
struct Counted {
  int64_t iterations = 0;
  int64_t bytes = 0;
  int64_t perIteration = 0;
  const char* verb = "";
};
std::map<std::string, Counted>& counted() {
  static std::map<std::string, Counted> all;
  return all;
}

void count(benchmark::State& state, const std::string& name, const char* verb, int64_t bytes, int64_t perIteration) {
  auto& entry = counted()[name];
  entry.iterations += static_cast<int64_t>(state.iterations());
  entry.bytes += bytes;
  entry.perIteration = perIteration;
  entry.verb = verb;
}

// Every iteration writes into the emptied buffer; the bytes its write added are counted, and the last
// iteration's are kept for the check.
template <class Value, class Write>
void encodeLoop(benchmark::State& state, const std::string& name, const Value& value, Write write) {
  auto buffer = std::make_shared<TMemoryBuffer>(4096);
  Protocol protocol(buffer);
  int64_t written = 0;
  for (auto _ : state) {
    buffer->resetBuffer();
    const uint32_t before = buffer->available_read();
    write(protocol, value);
    const uint32_t added = buffer->available_read() - before;
    benchmark::DoNotOptimize(added);
    written += added;
  }
  output()[name] = buffer->getBufferAsString();
  count(state, name, "wrote", written, static_cast<int64_t>(output()[name].size()));
}

// Every iteration reads a new value, freed at its end, and the bytes its read took are counted; the
// last iteration's value is kept for the check.
template <class Read, class Write>
void decodeLoop(benchmark::State& state, const std::string& name, const std::string& bytes, Read read,
                Write write) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  Protocol protocol(buffer);
  std::optional<decltype(read(protocol))> last;
  benchmark::IterationCount done = 0;
  int64_t taken = 0;
  for (auto _ : state) {
    buffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), uint32_t(bytes.size()));
    auto value = read(protocol);
    benchmark::DoNotOptimize(&value);
    // Ends the message, as a server loop would, so its size budget starts afresh; returns the bytes read.
    taken += buffer->readEnd();
    if (++done == state.max_iterations) last = std::move(value);
  }
  if (last) output()[name] = bytesOf(*last, write);
  count(state, name, "read", taken, static_cast<int64_t>(bytes.size()));
}

// Each benchmark is registered with its name, under which it leaves its output.
template <class Codec>
void encodePosts(benchmark::State& state, const std::string& name) {
  encodeLoop(state, name, workload().postsOf(Codec{}), Codec::writePosts);
}
template <class Codec>
void decodePosts(benchmark::State& state, const std::string& name) {
  decodeLoop(state, name, workload().postsBytes, Codec::readPosts, Codec::writePosts);
}
template <class Codec>
void encodeAuth(benchmark::State& state, const std::string& name) {
  encodeLoop(state, name, workload().authOf(Codec{}), Codec::writeAuth);
}
template <class Codec>
void decodeAuth(benchmark::State& state, const std::string& name) {
  decodeLoop(state, name, workload().authBytes, Codec::readAuth, Codec::writeAuth);
}

using Fn = void (*)(benchmark::State&, const std::string&);
struct Row {
  const char* workload;
  bool posts;  // else the authentication reply
  Fn sdk, plain, templated;
};
const Row kRows[] = {
    {"encode 20 posts", true, encodePosts<Sdk>, encodePosts<Plain>, encodePosts<Templated>},
    {"decode 20 posts", true, decodePosts<Sdk>, decodePosts<Plain>, decodePosts<Templated>},
    {"encode auth reply", false, encodeAuth<Sdk>, encodeAuth<Plain>, encodeAuth<Templated>},
    {"decode auth reply", false, decodeAuth<Sdk>, decodeAuth<Plain>, decodeAuth<Templated>},
};
const char* const kSides[] = {"sdk", "generated", "templated"};

// Whether every benchmark that ran (has a time in `reporter`) left output that reads, in the plain
// generated records, as the workload built in them, and wrote or read in each iteration the bytes one
// iteration must; notes the first that did not in `check`.
void checkOutput(const tellovant::bench::MedianReporter& reporter, tellovant::bench::WorkCheck& check) {
  for (const auto& row : kRows) {
    for (const char* side : kSides) {
      const std::string name = std::string(row.workload) + "/" + side;
      if (reporter.median(name) <= 0) continue;
      const auto found = output().find(name);
      if (found == output().end()) {
        check.fail(name + " left no output");
        continue;
      }
      const Counted& work = counted()[name];
      if (work.iterations == 0 || work.bytes != work.iterations * work.perIteration) {
        check.fail(name + " " + work.verb + " " + std::to_string(work.bytes) + " bytes in its " +
                   std::to_string(work.iterations) + " iterations, which make " +
                   std::to_string(work.iterations * work.perIteration) + " at " + std::to_string(work.perIteration) +
                   " per iteration");
      }
      try {
        const bool same = row.posts ? valueOf<Plain::Posts>(found->second, Plain::readPosts) == workload().plain.posts
                                    : valueOf<Plain::Auth>(found->second, Plain::readAuth) == workload().plain.auth;
        if (!same) check.fail(name + " left other values than the workload's");
      } catch (const std::exception& error) {
        check.fail(name + " left bytes that do not read back: " + error.what());
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& row : kRows) {
    const Fn sides[] = {row.sdk, row.plain, row.templated};
    for (size_t i = 0; i < std::size(kSides); ++i) {
      const std::string name = std::string(row.workload) + "/" + kSides[i];
      benchmark::RegisterBenchmark(name.c_str(), sides[i], name);
    }
  }
  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Cpu);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;

  std::map<std::string, double> totals;
  for (const auto& row : kRows) {
    std::map<std::string, double> times;
    for (const char* side : kSides) {
      times[side] = reporter.median(std::string(row.workload) + "/" + side);
      totals[side] += times[side];
    }
    for (const char* baseline : {"generated", "templated"}) {
      if (times["sdk"] > 0 && times[baseline] > 0) {
        std::printf("%s: sdk/%s %.3f\n", row.workload, baseline, times["sdk"] / times[baseline]);
      }
    }
  }
  // The last line holds against the faster baseline of those that ran.
  const bool templatedFaster =
      totals["templated"] > 0 && (totals["generated"] <= 0 || totals["templated"] < totals["generated"]);
  const char* faster = templatedFaster ? "templated" : "generated";
  tellovant::bench::WorkCheck check;
  checkOutput(reporter, check);
  return tellovant::bench::finish(
      check, {{"codec ratio sdk/generated (plain mode)", totals["sdk"], totals["generated"]},
              {"codec ratio sdk/templated (templated mode)", totals["sdk"], totals["templated"]},
              {std::string("codec ratio sdk/faster-generated (") + faster + ")", totals["sdk"], totals[faster]}});
}
