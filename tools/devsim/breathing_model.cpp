/*
 * Generates a seeded, breath-by-breath pressure and flow signal from a session's log settings. The
 * constructor sets the starting pressure and leak, then plans the first breath. Each call to next
 * yields one sample pair and advances both the session counter and the breath counter. When the
 * breath's samples run out, next writes that breath's figures and calls startBreath for the next
 * one. targetPressure chooses the pressure the simulated pressure chases, from the work mode, the
 * breath phase and the ramp.
 */
#include "devsim/breathing_model.h"

#include <algorithm>
#include <cmath>

namespace somnexa::devsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// At 25 pairs per second each sample lasts 0.04 s.
constexpr double kSampleSeconds = 1.0 / kPairsPerSecond;

// Rounds to the nearest integer and clamps into the 12-bit range; for example 12.5 cmH2O times 100
// gives 1250.
std::uint32_t clamp12(double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 4095L)); }

}  // namespace

BreathingModel::BreathingModel(const TLogData& settings, std::uint64_t seed) : settings_(settings), rnd_(seed, 7) {
    // Settings pressures are in tenths of cmH2O, so a StartPress1 of 40 starts at 4.0 cmH2O.
    pressure_ = settings_.StartPress1 / 10.0;
    leak_ = rnd_.real(3.0, 12.0);
    startBreath();
}

double BreathingModel::targetPressure(bool inspiring) const {
    const double seconds = static_cast<double>(sample_) * kSampleSeconds;
    double low = 0.0;
    double high = 0.0;
    switch (settings_.Settings.WorkMode) {
    case 0:  // CPAP: one pressure, slightly eased on expiration by EPR
        high = settings_.Settings.StartPress / 10.0;
        // EPR lowers the expiratory pressure by half a cmH2O per step; EPR 2 gives 1 cmH2O below
        // the inspiratory pressure.
        low = high - settings_.Settings.EPR * 0.5;
        break;
    case 4: {  // AUTO: the pressure wanders slowly between its limits
        const double span = (settings_.Settings.MaxPress - settings_.Settings.MinPress) / 10.0;
        // Drift swings between 0.05 and 0.95 of the span over a 5400 s period and starts at 0.5.
        // With MinPress 50 and MaxPress 150 it starts at 5 + 10 * 0.5 = 10 cmH2O.
        const double drift = 0.5 + 0.45 * std::sin(2.0 * kPi * seconds / 5400.0);
        high = settings_.Settings.MinPress / 10.0 + span * drift;
        low = high - settings_.Settings.EPR * 0.5;
        break;
    }
    default:  // bilevel modes
        high = settings_.Settings.InspPress / 10.0;
        low = settings_.Settings.ExpPress / 10.0;
        break;
    }
    // Ramp: from the start pressure up to the working pressure over DelayPress minutes.
    const double ramp = settings_.Settings.DelayPress * 60.0;
    // With DelayPress 10 the ramp lasts 600 s, and at 300 s the high pressure is halfway from the
    // start to the working value. Low is not ramped, only capped at high.
    if (ramp > 0 && seconds < ramp) {
        const double start = settings_.StartPress1 / 10.0;
        const double f = seconds / ramp;
        high = start + (high - start) * f;
        low = std::min(low, high);
    }
    return inspiring ? high : low;
}

void BreathingModel::startBreath() {
    double rate = 0.0;
    double inspSeconds = 0.0;
    if (settings_.Settings.WorkMode == 3) {  // T: the device sets the rhythm
        // The BPM is floored at 4 and jittered by ±2%. InspTime is in hundredths of a second and
        // floored at 0.4 s.
        rate = std::max(4, settings_.Settings.BPM) * rnd_.real(0.98, 1.02);
        inspSeconds = std::max(40, settings_.Settings.InspTime) / 100.0;
    } else {
        rate = rnd_.real(11.0, 18.0);
        inspSeconds = 60.0 / rate * rnd_.real(0.33, 0.45);
    }
    // A rate of 15 gives 4 s, which is 100 samples, with at least 10.
    breathSamples_ = std::max(10, static_cast<int>(60.0 / rate * kPairsPerSecond));
    // Keeps at least 4 inspiratory and 4 expiratory samples. Since breathSamples_ is at least 10,
    // the upper bound is at least 6, so the clamp bounds stay ordered.
    inspSamples_ = std::clamp(static_cast<int>(inspSeconds * kPairsPerSecond), 4, breathSamples_ - 4);
    peakFlow_ = rnd_.real(18.0, 40.0);
    expFlow_ = peakFlow_ * rnd_.real(0.8, 1.2);
    breathSample_ = 0;
    volume_ = 0.0;
    peak_ = 0.0;
    leak_ = std::clamp(leak_ + rnd_.real(-0.8, 0.8), 0.0, 60.0);
}

SamplePair BreathingModel::next(bool& breathEnded, BreathFigures& figures) {
    const bool inspiring = breathSample_ < inspSamples_;
    double flow = 0.0;
    if (inspiring) {
        // A half sine sampled at sample centres (+0.5), so the edge samples are never exactly
        // zero.
        flow = peakFlow_ * std::sin(kPi * (breathSample_ + 0.5) / inspSamples_);
        // Converts l/min to ml per sample; 30 l/min adds 20 ml.
        volume_ += flow * 1000.0 / 60.0 * kSampleSeconds;
    } else {
        // u runs from just above 0 to just below 1 across expiration; the shape rises early and
        // the exponential damps its tail.
        const double u = (breathSample_ - inspSamples_ + 0.5) / (breathSamples_ - inspSamples_);
        flow = -expFlow_ * std::pow(std::sin(kPi * u), 0.6) * std::exp(-1.2 * u);
    }
    flow += rnd_.real(-0.6, 0.6);
    // The recorded peak includes the added noise.
    if (inspiring) peak_ = std::max(peak_, flow);
    // The pressure follows its target with a rise set by ISlop (higher is slower).
    const double rise = 0.55 / std::max(1, settings_.ISlop);
    pressure_ += (targetPressure(inspiring) - pressure_) * rise;
    // Inspiratory flow pulls the measured pressure down by 0.02 cmH2O per l/min, and expiratory
    // flow pushes it up.
    const double measured = pressure_ - 0.02 * flow + rnd_.real(-0.05, 0.05);

    SamplePair pair{clamp12(measured * 100.0), clamp12(2048.0 + flow * 10.0)};
    ++sample_;
    ++breathSample_;
    // Figures are written only on a breath's last sample and are otherwise left untouched.
    breathEnded = breathSample_ >= breathSamples_;
    if (breathEnded) {
        const double inspSeconds = inspSamples_ * kSampleSeconds;
        const double expSeconds = (breathSamples_ - inspSamples_) * kSampleSeconds;
        // For example, 100 samples make 4 s, which gives 15 breaths per minute.
        const double rate = 60.0 / (inspSeconds + expSeconds);
        figures[packets::kInspirationTime] = clamp12(inspSeconds * 100.0);
        figures[packets::kExpirationTime] = clamp12(expSeconds * 100.0);
        figures[packets::kTidalVolume] = clamp12(volume_);
        // A 500 ml breath at 15 per minute gives 500 * 15 / 100 = 75.
        figures[packets::kMinuteVentilation] = clamp12(volume_ * rate / 100.0);
        figures[packets::kBreathRate] = clamp12(rate);
        figures[packets::kPeakFlow] = clamp12(peak_ * 10.0);
        // Called after the figures are taken, so they describe the finished breath.
        startBreath();
    }
    return pair;
}

}  // namespace somnexa::devsim
