/*
 * Runs choose_compositing over typical machine descriptions and checks two things: the choice, and
 * whether the EGL query was called. This confirms that the environment and the /dev/dri names
 * decide first.
 */
#include "compositing_choice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvanta {
namespace {

using devices = std::optional<std::vector<std::string>>;

// A device whose extensions include Mesa's software token, plus a DRM render node token.
const std::string software_device = "EGL_MESA_device_software EGL_EXT_device_drm_render_node";
// A hardware device: no software token.
const std::string gpu_device = "EGL_EXT_device_drm EGL_EXT_device_drm_render_node";
// A device with none of the Mesa tokens, which still counts as a GPU because it lacks the software
// token.
const std::string nvidia_device = "EGL_NV_device_cuda EGL_EXT_device_drm EGL_EXT_device_persistent_id";

// `asks_egl` says whether the decision should have needed the device list at all.
struct choice_case {
  const char* name;
  graphics_facts facts;
  devices egl;
  compositing expected;
  bool asks_egl;
};

void PrintTo(const choice_case& c, std::ostream* out) { *out << c.name; }

class compositing_choice_test : public testing::TestWithParam<choice_case> {};

TEST_P(compositing_choice_test, software_gl_turns_compositing_off) {
  const choice_case& c = GetParam();
  bool asked = false;
  const compositing chosen = choose_compositing(c.facts, [&] {
    asked = true;
    return c.egl;
  });
  EXPECT_EQ(chosen, c.expected);
  EXPECT_EQ(asked, c.asks_egl);
}

// Mixes non-node names with one real render node, to show that "by-path" and "card0" are ignored.
const std::vector<std::string> gpu_nodes = {"by-path", "card0", "renderD128"};
constexpr auto off = compositing::off;
constexpr auto gpu = compositing::platform_default;

// The values "0" and "" are not truthy, so the EGL query still runs. "render_node_no_devices" is
// built as an engaged empty vector, not as `{}` (which would be nullopt). It expects off, while
// "devices_cannot_be_listed" (nullopt) expects the GPU path. Names come from the case names.
INSTANTIATE_TEST_SUITE_P(
    machines, compositing_choice_test,
    testing::Values(
        // Without a render node Mesa has no GPU to drive: decided without loading EGL.
        choice_case{"no_dri_folder", {{}, {}, {}}, {{gpu_device}}, off, false},
        choice_case{"card_without_render_node", {{}, {}, {"card0", "by-path"}}, {{gpu_device}}, off, false},
        choice_case{"not_quite_a_render_node", {{}, {}, {"renderD", "renderDx1"}}, {{gpu_device}}, off, false},
        // Mesa told to use software, whatever the hardware.
        choice_case{"always_software_1", {"1", {}, gpu_nodes}, {{gpu_device}}, off, false},
        choice_case{"always_software_yes", {"Yes", {}, gpu_nodes}, {{gpu_device}}, off, false},
        choice_case{"always_software_true", {"TRUE", {}, gpu_nodes}, {{gpu_device}}, off, false},
        choice_case{"always_software_0_is_no", {"0", {}, gpu_nodes}, {{gpu_device}}, gpu, true},
        choice_case{"always_software_empty_is_no", {"", {}, gpu_nodes}, {{gpu_device}}, gpu, true},
        choice_case{"gallium_llvmpipe", {{}, "llvmpipe", gpu_nodes}, {{gpu_device}}, off, false},
        choice_case{"gallium_softpipe", {{}, "softpipe", gpu_nodes}, {{gpu_device}}, off, false},
        choice_case{"gallium_hardware_driver", {{}, "radeonsi", gpu_nodes}, {{gpu_device}}, gpu, true},
        // A render node: the EGL devices decide.
        choice_case{"render_node_with_gpu_device", {{}, {}, gpu_nodes}, {{software_device, gpu_device}}, gpu, true},
        choice_case{"render_node_with_proprietary_device", {{}, {}, gpu_nodes}, {{nvidia_device}}, gpu, true},
        choice_case{"render_node_only_software_device", {{}, {}, gpu_nodes}, {{software_device}}, off, true},
        choice_case{"render_node_no_devices", {{}, {}, gpu_nodes}, devices{std::vector<std::string>{}}, off, true},
        choice_case{
            "software_name_inside_a_longer_token", {{}, {}, gpu_nodes}, {{"EGL_MESA_device_software_x"}}, gpu, true},
        choice_case{"devices_cannot_be_listed", {{}, {}, gpu_nodes}, std::nullopt, gpu, true}),
    [](const testing::TestParamInfo<choice_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sorvanta
