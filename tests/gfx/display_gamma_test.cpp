#include "gfx/display_gamma.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vnta {
namespace {

// Installs a recording ramp hook for one test and restores the gamma state after it.
class RampRecorder {
public:
    RampRecorder() {
        last_gamma = 0;
        last_brightness = 0;
        gamma_ramp_hook = [this](int32_t brightness, int32_t gamma) {
            calls.push_back({brightness, gamma});
            ramp = compute_gamma_ramp(brightness, gamma);
        };
    }
    ~RampRecorder() {
        gamma_ramp_hook = nullptr;
        last_gamma = 0;
        last_brightness = 0;
    }
    struct Call {
        int32_t brightness, gamma;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    gamma_ramp ramp{};
};

TEST(GammaRamp, StraightAtGammaZeroAndEndPointsKept) {
    const gamma_ramp straight = compute_gamma_ramp(0, 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(straight[size_t(i)], i * 256) << i;
    for (int32_t gamma : {-30, -10, 5, 10, 20, 50, 100, 400}) {
        const gamma_ramp r = compute_gamma_ramp(0, gamma);
        EXPECT_EQ(r[0], 0) << gamma;
        EXPECT_EQ(r[255], 255 * 256) << gamma;
    }
}

TEST(GammaRamp, LogarithmicLiftAndBrightnessShift) {
    // Gamma 10: K = round(e - 1) = 2, and the middle tones rise.
    const gamma_ramp lifted = compute_gamma_ramp(0, 10);
    EXPECT_EQ(lifted[1], 1 * 256);
    EXPECT_EQ(lifted[64], 78 * 256);
    EXPECT_EQ(lifted[128], 145 * 256);
    const gamma_ramp brighter = compute_gamma_ramp(20, 10);
    EXPECT_EQ(brighter[0], 20 * 256);
    EXPECT_EQ(brighter[128], 165 * 256);
    EXPECT_EQ(brighter[250], 255 * 256);  // clamped
    const gamma_ramp darker = compute_gamma_ramp(-300, 0);
    for (uint16_t v : darker) EXPECT_EQ(v, 0);
}

TEST(GammaRamp, MonotonicForEverySetting) {
    const struct {
        int32_t brightness, gamma;
    } settings[] = {{0, 0}, {0, 1}, {0, 10}, {10, 30}, {-20, 15}, {100, 100}, {0, -25}, {0, 2000}, {0, -2000},
                    {255, 0}, {-255, 60}, {0, 2147483647}, {2147483647, -2147483647}};
    for (const auto& s : settings) {
        const gamma_ramp r = compute_gamma_ramp(s.brightness, s.gamma);
        for (size_t i = 1; i < r.size(); ++i)
            ASSERT_LE(r[i - 1], r[i]) << "brightness " << s.brightness << " gamma " << s.gamma << " at " << i;
    }
}

TEST(GammaRamp, MinusOneKeepsTheLastAppliedValue) {
    RampRecorder rec;
    apply_gamma_ramp(12, 20);
    apply_gamma_ramp(-1, 30);  // only the gamma changes
    apply_gamma_ramp(5, -1);
    EXPECT_EQ(rec.calls, (std::vector<RampRecorder::Call>{{12, 20}, {12, 30}, {5, 30}}));
    EXPECT_EQ(last_brightness, 5);
    EXPECT_EQ(last_gamma, 30);
    EXPECT_EQ(rec.ramp, compute_gamma_ramp(5, 30));
}

TEST(GammaRamp, NothingHappensWithoutGammaControl) {
    gamma_ramp_hook = nullptr;
    last_gamma = 0;
    last_brightness = 0;
    apply_gamma_ramp(40, 40);
    EXPECT_EQ(last_gamma, 0);
    EXPECT_EQ(last_brightness, 0);
}

}  // namespace
}  // namespace vnta
