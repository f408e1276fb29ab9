#include "SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double rate = synthesisRate;

// xorshift64*: a small generator whose sequence is fixed by its seed alone.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state(seed)
    {}
    double uniform() // [0, 1)
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    }
    double symmetric() { return 2.0 * uniform() - 1.0; }

private:
    std::uint64_t state;
};

// One vibration mode: a two-pole resonator whose impulse response is
// amplitude · e^(−t/decay) · sin(2πft).
struct Mode {
    double frequency;
    double decay; // seconds to fall by 1/e
    double amplitude;
};

void addModes(const std::vector<double>& excitation, const std::vector<Mode>& modes, std::vector<double>& out)
{
    for (const Mode& m : modes) {
        const double theta = 2.0 * std::numbers::pi * m.frequency / rate;
        const double r = std::exp(-1.0 / (m.decay * rate));
        const double a1 = 2.0 * r * std::cos(theta);
        const double a2 = -r * r;
        const double b = m.amplitude * std::sin(theta);
        double y1 = 0.0, y2 = 0.0;
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double x = n < excitation.size() ? excitation[n] : 0.0;
            const double y = a1 * y1 + a2 * y2 + b * x;
            out[n] += y;
            y2 = y1;
            y1 = y;
        }
    }
}

// The force of one hard contact: a raised-cosine pulse of the contact time.
// Shorter contacts are brighter; hard stone on hard wood lasts a fraction of a millisecond.
void addContact(std::vector<double>& excitation, double at, double contactTime, double strength)
{
    const auto start = static_cast<std::size_t>(at * rate);
    const auto length = std::max<std::size_t>(2, static_cast<std::size_t>(contactTime * rate));
    for (std::size_t i = 0; i < length && start + i < excitation.size(); ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(length - 1);
        excitation[start + i] += strength * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * phase));
    }
}

// Modes spread over a frequency band with a little randomness, as in a real body,
// where they are dense and uneven; a perfectly regular set rings like a bell.
std::vector<Mode> spreadModes(Random& random, int count, double low, double high, double peak, double width,
                              double decayAt500Hz, double decayExponent)
{
    std::vector<Mode> modes;
    for (int k = 0; k < count; ++k) {
        const double t = (k + 0.5 + 0.8 * random.symmetric() * 0.5) / count;
        const double f = low * std::pow(high / low, t);
        // A log-frequency bell: the body's colour.
        const double octaves = std::log2(f / peak) / width;
        const double colour = std::exp(-0.5 * octaves * octaves);
        const double amplitude = colour * (0.6 + 0.4 * random.uniform()) * (random.uniform() < 0.5 ? -1.0 : 1.0);
        const double decay = decayAt500Hz * std::pow(500.0 / f, decayExponent) * (0.8 + 0.4 * random.uniform());
        modes.push_back({f, decay, amplitude});
    }
    return modes;
}

// A few early reflections of a room, dull and faint, so the sound is not bone-dry.
void addRoom(std::vector<double>& s, double gainScale)
{
    const struct {
        double delay, gain;
    } taps[] = {{0.0071, 0.11}, {0.0113, 0.08}, {0.0167, 0.06}, {0.0239, 0.04}, {0.0331, 0.025}};
    std::vector<double> dry = s;
    for (const auto& tap : taps) {
        const auto d = static_cast<std::size_t>(tap.delay * rate);
        double lowpassed = 0.0;
        for (std::size_t n = d; n < s.size(); ++n) {
            lowpassed += 0.35 * (dry[n - d] - lowpassed);
            s[n] += gainScale * tap.gain * lowpassed;
        }
    }
}

void fadeOutAndNormalise(std::vector<double>& s, double fadeSeconds, double peak)
{
    const auto fade = static_cast<std::size_t>(fadeSeconds * rate);
    for (std::size_t i = 0; i < fade && i < s.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fade);
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
    }
    double largest = 0.0;
    for (double v : s)
        largest = std::max(largest, std::abs(v));
    if (largest > 0.0)
        for (double& v : s)
            v *= peak / largest;
}

// One-pole high-pass at the given corner, in place.
void highPass(std::vector<double>& s, double corner)
{
    const double a = std::exp(-2.0 * std::numbers::pi * corner / rate);
    double previousIn = 0.0, previousOut = 0.0;
    for (double& v : s) {
        const double out = a * (previousOut + v - previousIn);
        previousIn = v;
        previousOut = out;
        v = out;
    }
}

// One-pole low-pass at the given corner, in place.
void lowPass(std::vector<double>& s, double corner)
{
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * corner / rate);
    double state = 0.0;
    for (double& v : s) {
        state += a * (v - state);
        v = state;
    }
}

// Mixes a layer of the same length into out.
void addScaled(std::vector<double>& out, const std::vector<double>& layer, double gain)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += gain * layer[i];
}

} // namespace

std::vector<double> synthesiseStone()
{
    Random random(0x5107E0BA4DULL);
    std::vector<double> out(static_cast<std::size_t>(0.36 * rate), 0.0);

    // The contact and two settling taps as the lens-shaped stone rocks onto its face.
    std::vector<double> force(out.size(), 0.0);
    const double start = 0.002;
    addContact(force, start, 0.00015, 1.0);
    addContact(force, start + 0.0185, 0.00030, 0.11);
    addContact(force, start + 0.0305, 0.00035, 0.04);

    // The board: a thick wooden block whose knock centres near 1.9 kHz, with a
    // little low body; higher modes die faster, as wood damps them more.
    std::vector<Mode> board = spreadModes(random, 36, 140.0, 7500.0, 1900.0, 1.25, 0.045, 0.75);
    board.push_back({205.0, 0.028, 0.35});
    board.push_back({330.0, 0.022, 0.30});
    addModes(force, board, out);

    // The stone: stiff and small, so its modes are high, strong and brief.
    const std::vector<Mode> stone = {
        {3720.0, 0.0090, 1.00}, {5310.0, 0.0062, -0.80}, {7940.0, 0.0038, 0.55}, {10650.0, 0.0024, -0.30}};
    addModes(force, stone, out);

    // The contact itself: a broadband click that is part of what makes a "clack".
    std::vector<double> click(out.size(), 0.0);
    for (std::size_t i = 0; i < click.size(); ++i) {
        const double t = static_cast<double>(i) / rate - start;
        if (t >= 0.0 && t < 0.004)
            click[i] = random.symmetric() * std::exp(-t / 0.0006);
    }
    highPass(click, 2000.0);
    addScaled(out, click, 1.4);

    highPass(out, 60.0);
    addRoom(out, 1.0);
    fadeOutAndNormalise(out, 0.04, 0.89);
    return out;
}

std::vector<double> synthesiseCollision()
{
    Random random(0xC0111DE5ULL);
    std::vector<double> out(static_cast<std::size_t>(0.20 * rate), 0.0);
    const double start = 0.003;

    // How hard the stones press while they slide: a quick rise, a gentle fall.
    auto pressure = [&](double t) {
        if (t < 0.0)
            return 0.0;
        const double rise = 1.0 - std::exp(-t / 0.004);
        return rise * std::exp(-t / 0.045);
    };

    // Sliding contact is a run of tiny impacts between surface asperities: a
    // grainy excitation, denser and stronger where the stones press harder.
    std::vector<double> grains(out.size(), 0.0);
    for (std::size_t i = 0; i < grains.size(); ++i) {
        const double t = static_cast<double>(i) / rate - start;
        const double p = pressure(t);
        if (random.uniform() < 0.03 * p) {
            const double strength = -std::log(1.0 - random.uniform()); // exponential sizes
            grains[i] = p * strength * (random.uniform() < 0.5 ? -1.0 : 1.0);
        }
    }
    addContact(grains, start, 0.00035, 0.9); // the first touch

    // Both stones ring briefly at each contact; slate modes sit high.
    std::vector<Mode> stones = spreadModes(random, 14, 2400.0, 11000.0, 4800.0, 0.9, 0.0075, 0.6);
    stones.push_back({3150.0, 0.0050, 0.45});
    stones.push_back({4630.0, 0.0035, -0.35});
    addModes(grains, stones, out);

    // Friction noise of the stones on the wood, soft and band-limited.
    std::vector<double> hiss(out.size(), 0.0);
    for (std::size_t i = 0; i < hiss.size(); ++i) {
        const double t = static_cast<double>(i) / rate - start;
        hiss[i] = random.symmetric() * pressure(t) * (0.7 + 0.3 * std::sin(2.0 * std::numbers::pi * 37.0 * t));
    }
    highPass(hiss, 1300.0);
    lowPass(hiss, 5500.0);
    addScaled(out, hiss, 0.35);

    highPass(out, 200.0);
    addRoom(out, 0.6);
    fadeOutAndNormalise(out, 0.03, 0.6);
    return out;
}

std::vector<std::int16_t> toPcm16(const std::vector<double>& samples)
{
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (double v : samples)
        pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)));
    return pcm;
}
