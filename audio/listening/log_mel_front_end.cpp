/*
 * Turns a run of samples into a bands-by-frames matrix of log-mel energies. The constructor does
 * the costly work once: it fixes the FFT length, window, triangular filters and FFTW plan, which
 * later calls only read. logMelSpectrogram() emphasises and pads the signal, then windows,
 * transforms, filters and logs it frame by frame in buffers of its own, so concurrent calls on one
 * instance do not collide. features() runs that and rescales each band in place.
 */
#include "listening/log_mel_front_end.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>

namespace zorv::audio {

namespace {

// FFTW's planner is not thread-safe; executing a finished plan on new arrays is.
std::mutex& plannerMutex() {
    static std::mutex mutex;
    return mutex;
}

struct FloatArrayDeleter {
    void operator()(void* data) const { fftwf_free(data); }
};

}  // namespace

struct LogMelFrontEnd::Plan {
    explicit Plan(std::size_t length) : length(length) {
        std::lock_guard lock(plannerMutex());
        // These arrays only show the planner the layout; each later call passes its own. Those
        // must come from fftwf_malloc too, because FFTW requires new arrays to be aligned like the
        // planned ones. A real transform of 512 values yields 257 bins, hence length / 2 + 1.
        auto* in = static_cast<float*>(fftwf_malloc(sizeof(float) * length));
        auto* out =
            static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (length / 2 + 1)));
        handle = fftwf_plan_dft_r2c_1d(static_cast<int>(length), in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
    }
    ~Plan() {
        std::lock_guard lock(plannerMutex());
        if (handle) fftwf_destroy_plan(handle);
    }
    std::size_t length;
    fftwf_plan handle = nullptr;
};

// Slaney's scale: linear below 1 kHz, logarithmic above.
double LogMelFrontEnd::hertzToMel(double hertz) {
    constexpr double linearStep = 200.0 / 3.0;
    constexpr double breakHertz = 1000.0;
    // 27 steps cover a factor of 6.4, so with 1000 Hz at mel 15, 6400 Hz lands at mel 42.
    const double logStep = std::log(6.4) / 27.0;
    if (hertz < breakHertz) return hertz / linearStep;
    return breakHertz / linearStep + std::log(hertz / breakHertz) / logStep;
}

// Inverse of hertzToMel(), so the constants must match: mel 42 is 27 steps past 15 and gives 1000
// * 6.4 = 6400 Hz.
double LogMelFrontEnd::melToHertz(double mel) {
    constexpr double linearStep = 200.0 / 3.0;
    constexpr double breakHertz = 1000.0;
    const double breakMel = breakHertz / linearStep;
    const double logStep = std::log(6.4) / 27.0;
    if (mel < breakMel) return mel * linearStep;
    return breakHertz * std::exp(logStep * (mel - breakMel));
}

LogMelFrontEnd::LogMelFrontEnd(LogMelSettings settings) : m_settings(settings) {
    m_settings.windowLength = std::max<std::size_t>(m_settings.windowLength, 1);
    // A hop of zero would divide by zero in the frame count; settings() reports the raised values.
    m_settings.hopLength = std::max<std::size_t>(m_settings.hopLength, 1);
    m_settings.melBands = std::max<std::size_t>(m_settings.melBands, 1);
    m_fftLength = 1;
    while (m_fftLength < m_settings.windowLength) m_fftLength *= 2;

    m_window.resize(m_settings.windowLength);
    for (std::size_t i = 0; i < m_window.size(); ++i) {
        m_window[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                 static_cast<double>(m_window.size())));
    }

    const std::size_t bins = m_fftLength / 2 + 1;
    const double lowMel = hertzToMel(m_settings.lowestFrequency);
    const double highMel = hertzToMel(m_settings.highestFrequency);
    // Neighbouring triangles overlap: band b uses edges b, b + 1 and b + 2, so 128 bands need 130
    // edges, evenly spaced in mel.
    std::vector<double> edges(m_settings.melBands + 2);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        edges[i] = melToHertz(lowMel + (highMel - lowMel) * static_cast<double>(i) /
                                           static_cast<double>(edges.size() - 1));
    }
    m_filters.assign(m_settings.melBands, std::vector<float>(bins, 0.0f));
    m_centres.resize(m_settings.melBands);
    for (std::size_t band = 0; band < m_settings.melBands; ++band) {
        const double left = edges[band], centre = edges[band + 1], right = edges[band + 2];
        m_centres[band] = centre;
        // Peak height that gives the triangle unit area over hertz: one 100 Hz wide peaks at 0.02.
        const double area = 2.0 / (right - left);
        for (std::size_t bin = 0; bin < bins; ++bin) {
            const double hertz =
                static_cast<double>(bin) * m_settings.sampleRate / static_cast<double>(m_fftLength);
            // Both slopes reach 1 at the centre and turn negative beyond their own edge, so the
            // smaller one, clipped at 0, is the triangle.
            const double rising = (hertz - left) / (centre - left);
            const double falling = (right - hertz) / (right - centre);
            const double weight = std::max(0.0, std::min(rising, falling));
            m_filters[band][bin] = static_cast<float>(weight * area);
        }
    }
    m_plan = std::make_unique<Plan>(m_fftLength);
}

LogMelFrontEnd::~LogMelFrontEnd() = default;

double LogMelFrontEnd::bandCentreFrequency(std::size_t band) const { return m_centres.at(band); }

LogMelFeatures LogMelFrontEnd::logMelSpectrogram(const std::vector<float>& samples) const {
    const std::size_t window = m_settings.windowLength;
    const std::size_t hop = m_settings.hopLength;
    const std::size_t pad = window / 2;

    // With pad zeros in front, frame f begins at padded index f * hop and its middle falls on
    // sample f * hop.
    std::vector<float> padded(samples.size() + 2 * pad, 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The first sample has no predecessor and passes unchanged; after it, a constant signal
        // shrinks to 0.03 of its level at the default 0.97.
        padded[pad + i] =
            i == 0 ? samples[0] : samples[i] - m_settings.preEmphasis * samples[i - 1];
    }

    LogMelFeatures result;
    result.bands = m_settings.melBands;
    // 16000 samples at a hop of 160 give 101 frames; empty input still gives one, so features()
    // never divides by zero frames.
    result.frames = 1 + samples.size() / hop;
    result.values.assign(result.bands * result.frames, 0.0f);

    const std::size_t bins = m_fftLength / 2 + 1;
    std::unique_ptr<float, FloatArrayDeleter> frame(
        static_cast<float*>(fftwf_malloc(sizeof(float) * m_fftLength)));
    std::unique_ptr<fftwf_complex, FloatArrayDeleter> spectrum(
        static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * bins)));
    std::vector<float> power(bins);
    const float exponent = static_cast<float>(m_settings.magnitudePower);

    for (std::size_t f = 0; f < result.frames; ++f) {
        float* in = frame.get();
        std::fill(in, in + m_fftLength, 0.0f);
        const std::size_t start = f * hop;
        // An odd window can run one sample past the padded end, since pad rounds down; that input
        // stays zero.
        for (std::size_t i = 0; i < window && start + i < padded.size(); ++i)
            in[i] = padded[start + i] * m_window[i];
        fftwf_execute_dft_r2c(m_plan->handle, in, spectrum.get());
        for (std::size_t bin = 0; bin < bins; ++bin) {
            const float re = spectrum.get()[bin][0], im = spectrum.get()[bin][1];
            const float magnitude = std::sqrt(re * re + im * im);
            power[bin] = exponent == 2.0f ? magnitude * magnitude : std::pow(magnitude, exponent);
        }
        for (std::size_t band = 0; band < result.bands; ++band) {
            const std::vector<float>& filter = m_filters[band];
            double energy = 0.0;
            for (std::size_t bin = 0; bin < bins; ++bin)
                energy += static_cast<double>(filter[bin]) * power[bin];
            result.values[band * result.frames + f] =
                std::log(static_cast<float>(energy) + m_settings.logGuard);
        }
    }
    return result;
}

LogMelFeatures LogMelFrontEnd::features(const std::vector<float>& samples) const {
    LogMelFeatures result = logMelSpectrogram(samples);
    const std::size_t frames = result.frames;
    for (std::size_t band = 0; band < result.bands; ++band) {
        float* row = result.values.data() + band * frames;
        double mean = 0.0;
        for (std::size_t f = 0; f < frames; ++f) mean += row[f];
        mean /= static_cast<double>(frames);
        double variance = 0.0;
        for (std::size_t f = 0; f < frames; ++f) variance += (row[f] - mean) * (row[f] - mean);
        // The unbiased deviation; a single frame has none.
        const double deviation =
            frames > 1 ? std::sqrt(variance / static_cast<double>(frames - 1)) : 0.0;
        // The epsilon keeps a single frame at 0 instead of 0 / 0. Values 1 and 3 have mean 2 and
        // deviation 1.414, so they become about -0.707 and 0.707.
        for (std::size_t f = 0; f < frames; ++f) {
            row[f] =
                static_cast<float>((row[f] - mean) / (deviation + m_settings.normalisationEpsilon));
        }
    }
    return result;
}

}  // namespace zorv::audio
