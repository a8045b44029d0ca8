// The SDK's record codec against the Thrift compiler's generated code, on the same data and the same
// protocol over a memory buffer: a feed reply of 20 posts (author, content, mentions) and an
// authentication reply (user, platform settings, application info), each encoded and decoded.
// The last line is the ratio of the SDK's total median time to the generated code's.
#include <benchmark/benchmark.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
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

template <class T>
std::string sdkBytes(const T& value) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  Protocol protocol(buffer);
  WireCodec::write(protocol, value);
  return buffer->getBufferAsString();
}

// The generated code's own way of writing and reading a list result.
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

// The same data in the generated types: our bytes read by the generated code.
template <class G>
G generatedFrom(const std::string& bytes) {
  auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                                uint32_t(bytes.size()));
  Protocol protocol(buffer);
  G record;
  record.read(&protocol);
  return record;
}

std::vector<olvex::THActivityPost> generatedFeedReply(const std::string& bytes) {
  auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                                uint32_t(bytes.size()));
  Protocol protocol(buffer);
  std::vector<olvex::THActivityPost> posts;
  readGeneratedList(protocol, posts);
  return posts;
}

struct Workload {
  std::vector<THActivityPost> posts = feedReply();
  THSdkAuthResponse auth = authReply();
  std::string postsBytes = sdkBytes(posts);
  std::string authBytes = sdkBytes(auth);
  std::vector<olvex::THActivityPost> generatedPosts = generatedFeedReply(postsBytes);
  olvex::THSdkAuthResponse generatedAuth = generatedFrom<olvex::THSdkAuthResponse>(authBytes);
};

const Workload& workload() {
  static const Workload kWorkload;
  return kWorkload;
}

template <class Write>
void encodeLoop(benchmark::State& state, Write write) {
  auto buffer = std::make_shared<TMemoryBuffer>(4096);
  Protocol protocol(buffer);
  for (auto _ : state) {
    buffer->resetBuffer();
    write(protocol);
    benchmark::DoNotOptimize(buffer->available_read());
  }
}

template <class Read>
void decodeLoop(benchmark::State& state, const std::string& bytes, Read read) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  Protocol protocol(buffer);
  for (auto _ : state) {
    buffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), uint32_t(bytes.size()));
    read(protocol);
    buffer->readEnd();  // ends the message, as a server loop would, so its size budget starts afresh
  }
}

void encodePostsSdk(benchmark::State& state) {
  encodeLoop(state, [](Protocol& p) { WireCodec::write(p, workload().posts); });
}
void encodePostsGenerated(benchmark::State& state) {
  encodeLoop(state, [](Protocol& p) { writeGeneratedList(p, workload().generatedPosts); });
}
void decodePostsSdk(benchmark::State& state) {
  decodeLoop(state, workload().postsBytes, [](Protocol& p) {
    auto posts = WireCodec::read<std::vector<THActivityPost>>(p);
    benchmark::DoNotOptimize(posts.data());
  });
}
void decodePostsGenerated(benchmark::State& state) {
  decodeLoop(state, workload().postsBytes, [](Protocol& p) {
    std::vector<olvex::THActivityPost> posts;
    readGeneratedList(p, posts);
    benchmark::DoNotOptimize(posts.data());
  });
}
void encodeAuthSdk(benchmark::State& state) {
  encodeLoop(state, [](Protocol& p) { THSdkAuthResponse::write(p, workload().auth); });
}
void encodeAuthGenerated(benchmark::State& state) {
  encodeLoop(state, [](Protocol& p) { workload().generatedAuth.write(&p); });
}
void decodeAuthSdk(benchmark::State& state) {
  decodeLoop(state, workload().authBytes, [](Protocol& p) {
    auto reply = THSdkAuthResponse::read(p);
    benchmark::DoNotOptimize(&reply);
  });
}
void decodeAuthGenerated(benchmark::State& state) {
  decodeLoop(state, workload().authBytes, [](Protocol& p) {
    olvex::THSdkAuthResponse reply;
    reply.read(&p);
    benchmark::DoNotOptimize(&reply);
  });
}

const char* const kWorkloads[] = {"encode 20 posts", "decode 20 posts", "encode auth reply", "decode auth reply"};

}  // namespace

int main(int argc, char** argv) {
  using Fn = void (*)(benchmark::State&);
  const Fn sdk[] = {encodePostsSdk, decodePostsSdk, encodeAuthSdk, decodeAuthSdk};
  const Fn generated[] = {encodePostsGenerated, decodePostsGenerated, encodeAuthGenerated, decodeAuthGenerated};
  for (size_t i = 0; i < std::size(kWorkloads); ++i) {
    benchmark::RegisterBenchmark((std::string(kWorkloads[i]) + "/sdk").c_str(), sdk[i]);
    benchmark::RegisterBenchmark((std::string(kWorkloads[i]) + "/generated").c_str(), generated[i]);
  }
  tellovant::bench::MedianReporter reporter(tellovant::bench::TimeKind::Cpu);
  if (!tellovant::bench::runInterleaved(argc, argv, reporter)) return 1;

  double sdkTotal = 0, generatedTotal = 0;
  for (const char* name : kWorkloads) {
    const double ours = reporter.median(std::string(name) + "/sdk");
    const double theirs = reporter.median(std::string(name) + "/generated");
    if (ours > 0 && theirs > 0) std::printf("%s: sdk/generated %.3f\n", name, ours / theirs);
    sdkTotal += ours;
    generatedTotal += theirs;
  }
  tellovant::bench::printRatio("codec ratio sdk/generated", sdkTotal, generatedTotal);
  return 0;
}
