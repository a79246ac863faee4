/*
 * Runs run_shell against a platform that records every call as a string, with a child whose kill
 * is recorded in the same list and an event loop that replays prepared server output into the
 * sink. Comparing the recorded list checks the call order, the early exits, the automation flag
 * and the instance name passed to the claim.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_asset_table.h"

namespace sorvanta {
namespace {

// Writes "kill" into the platform's own call list, so the kill shows up in sequence with the other
// calls.
class recorded_child : public child_handle {
 public:
  explicit recorded_child(std::vector<std::string>& calls) : m_calls(calls) {}
  void kill() override { m_calls.push_back("kill"); }

 private:
  std::vector<std::string>& m_calls;
};

// Records what the start-up sequence asks of the platform; the loop "runs" the server output.
class recording_platform : public shell_platform {
 public:
  std::vector<std::string> calls;
  bool toolkit_opens = true;
  bool automation = false;
  std::vector<std::string> server_output;
  // What claim_instance returns; a test sets it to simulate another running shell or a missing
  // bus.
  instance_claim claim = instance_claim::first;
  std::string instance;

  instance_claim claim_instance(const app_config&, const std::string& name) override {
    calls.push_back("instance");
    instance = name;
    return claim;
  }

  bool open_toolkit(int&, char**&, const app_config&) override {
    calls.push_back("toolkit");
    return toolkit_opens;
  }
  void create_main_window(const app_context&, const char* first_page, bool drivable) override {
    calls.push_back(std::string("window ") + first_page);
    automation = drivable;
  }
  void navigate(const std::string& url) override { calls.push_back("navigate " + url); }
  void register_bring_to_front(const hotkey& key) override { calls.push_back(key.alt ? "hotkey alt" : "hotkey"); }
  // Stores a child so kill_on_exit has something to kill, and keeps the sink for run_event_loop to
  // feed.
  void start_sidecar(const app_config&, SidecarState& state, output_sink& output) override {
    calls.push_back("sidecar");
    state.put(std::make_unique<recorded_child>(calls));
    m_output = &output;
  }
  // Feeds every prepared chunk synchronously between "loop" and "loop ended", so any navigation
  // appears between those two entries.
  void run_event_loop() override {
    calls.push_back("loop");
    for (const std::string& chunk : server_output) m_output->take(chunk);
    calls.push_back("loop ended");
  }

 private:
  output_sink* m_output = nullptr;
};

// Prepends a program name and null-terminates argv as main receives it. const_cast is needed
// because run_shell takes char**.
int run(recording_platform& platform, std::vector<const char*> words, const asset_table& assets) {
  words.insert(words.begin(), "sorvanta-desktop");
  std::vector<char*> argv;
  for (const char* w : words) argv.push_back(const_cast<char*>(w));
  argv.push_back(nullptr);
  return run_shell(fixed_app_config, assets, static_cast<int>(words.size()), argv.data(), platform);
}

// An asset table holding only "/index.html", enough for the context to build.
const testing::test_asset_table with_index(testing::asset_files{{"/index.html", "<p>ui</p>"}});

TEST(run_shell, opens_window_then_shortcut_then_server_then_loop_and_kills_the_server_last) {
  recording_platform platform;
  // The first announcement is split across two chunks and must produce one navigation to port 41.
  // The line before it is no announcement, and the last carries no valid URL, so neither
  // navigates.
  platform.server_output = {"server: starting\n{\"url\":\"http://127.0.0.1:4", "1/\"}\r\n", "{\"url\":\"bad url\"}\n"};
  EXPECT_EQ(run(platform, {}, with_index.table()), 0);
  const std::vector<std::string> expected = {"instance",
                                             "toolkit",
                                             std::string("window ") + fixed_app_config.first_page,
                                             "hotkey alt",
                                             "sidecar",
                                             "loop",
                                             "navigate http://127.0.0.1:41/",
                                             "loop ended",
                                             "kill"};
  EXPECT_EQ(platform.calls, expected);
  // Without --automation the window must not be drivable.
  EXPECT_FALSE(platform.automation);
}

TEST(run_shell, automation_only_with_its_argument) {
  recording_platform platform;
  EXPECT_EQ(run(platform, {"--automation"}, with_index.table()), 0);
  EXPECT_TRUE(platform.automation);
}

TEST(run_shell, help_and_version_answer_before_anything_opens) {
  for (const char* word : {"--help", "--version"}) {
    recording_platform platform;
    // Both words return 0 before any platform call.
    EXPECT_EQ(run(platform, {word}, with_index.table()), 0);
    EXPECT_TRUE(platform.calls.empty()) << word;
  }
}

// A table without "/index.html" makes the context fail, so nothing at all is asked of the
// platform. A toolkit that will not open stops the run right after the claim.
TEST(run_shell, fails_with_101_when_the_app_cannot_be_assembled) {
  const testing::test_asset_table without_index(testing::asset_files{{"/assets/app.js", "x"}});
  recording_platform no_first_page;
  EXPECT_EQ(run(no_first_page, {}, without_index.table()), fatal_status);
  EXPECT_TRUE(no_first_page.calls.empty());

  recording_platform no_display;
  no_display.toolkit_opens = false;
  EXPECT_EQ(run(no_display, {}, with_index.table()), fatal_status);
  EXPECT_EQ(no_display.calls, (std::vector<std::string>{"instance", "toolkit"}));
}

TEST(run_shell, a_second_launch_for_the_same_vault_hands_over_and_opens_nothing) {
  recording_platform second;
  second.claim = instance_claim::handed_over;
  EXPECT_EQ(run(second, {}, with_index.table()), 0);
  EXPECT_EQ(second.calls, std::vector<std::string>{"instance"});
  // The instance name must begin with the identifier followed by ".vault".
  EXPECT_EQ(second.instance.rfind(std::string(fixed_app_config.identifier) + ".vault", 0), 0u) << second.instance;

  // Without a session bus to ask, the launch goes on as the only one it can know of.
  recording_platform unshared;
  unshared.claim = instance_claim::unshared;
  EXPECT_EQ(run(unshared, {}, with_index.table()), 0);
  // An unshared claim runs the whole sequence through to the final kill.
  EXPECT_EQ(unshared.calls.back(), "kill");
}

}  // namespace
}  // namespace sorvanta
