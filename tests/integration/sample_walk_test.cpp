// The sample app's walk (what `./do demo` shows) against an emulator in this process: every capability
// through the public classes, from the launch of a fresh install to the language switch. The library
// is pointed at the emulator's free port by a library loaded after it, where the demo's build points
// its testing host at the emulator instead. The library's own pauses go through a sleeper that returns
// at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "examples/emulator_world.h"
#include "examples/sample_walk.h"
#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "tests/support/fake_sleeper.h"

namespace sample_walk_test {

using namespace tellovant;
namespace network = sdk::internal::core::network;

// A library whose load step points the library's server endpoints at `sdkHost` ("127.0.0.1:PORT/sdk").
hostkit::LibraryImage endpointAt(const std::string& sdkHost) {
  return {"SampleWalkTestEndpoint", [sdkHost](hostkit::Application&) {
            auto resolver = ios::TellovantInjector::defaultInjector().getComponentResolver();
            const network::OlvexConfiguration endpoint(sdkHost, false);
            resolver->overrideComponentInstance<network::OlvexConfigurationProvider>(
                std::make_shared<network::OlvexConfigurationProvider>(
                    resolver->getComponent<sdk::internal::core::LocalStorage>(),
                    std::array<network::OlvexConfiguration, 3>{endpoint, endpoint, endpoint}));
          }};
}

class SampleWalkTest : public ::testing::Test {
 protected:
  SampleWalkTest() {
    hostkit::MainQueue::main().bindToCurrentThread();
    hostkit::NetworkReachability::setStatusOverride(hostkit::NetworkReachability::Status::ReachableViaWiFi);
    std::string pattern = (std::filesystem::temp_directory_path() / "tellovant-walk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
  }
  ~SampleWalkTest() override {
    hostkit::MainQueue::main().drain();
    hostkit::NetworkReachability::setStatusOverride(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::filesystem::path folder;
  // The library's waits (the upload's readiness checks) pass without real time.
  test_support::ScopedFakeSleeper sleeper;
};

TEST_F(SampleWalkTest, EveryCapabilityWorksThroughThePublicClasses) {
  sample::EmulatorWorld world("127.0.0.1", 0);
  world.setExtraLibraries({endpointAt("127.0.0.1:" + std::to_string(world.server().port()) + "/sdk")});
  std::ostringstream out;
  EXPECT_TRUE(sample::runSampleWalk(world, folder.string(), out)) << out.str();
}

}  // namespace sample_walk_test
