#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zorv::audio {

// The front end's settings, as the transcription model was trained with them.
struct LogMelSettings {
    double sampleRate = 16000.0;
    std::size_t windowLength = 400;  // 25 ms
    std::size_t hopLength = 160;     // 10 ms
    std::size_t melBands = 128;
    double lowestFrequency = 0.0;
    double highestFrequency = 8000.0;
    float preEmphasis = 0.97f;
    double magnitudePower = 2.0;              // power spectrum
    float logGuard = 5.9604644775390625e-8f;  // 2^-24, keeps silent bands finite
    float normalisationEpsilon = 1e-5f;
};

// Features laid out band by band: values[band * frames + frame], as the encoder's
// [1, bands, frames] input.
struct LogMelFeatures {
    std::size_t bands = 0;
    std::size_t frames = 0;
    std::vector<float> values;
    float at(std::size_t band, std::size_t frame) const { return values[band * frames + frame]; }
};

// Log-mel spectrogram of 16 kHz mono samples: pre-emphasis, periodic Hann window, FFT
// of the next power of two, power spectrum, Slaney mel filters (area-normalised), log
// with a guard, then each band normalised to zero mean and unit deviation over time.
// Frames are centred on multiples of the hop (the signal is zero-padded by half a
// window at both ends). Safe to share between threads.
class LogMelFrontEnd {
public:
    explicit LogMelFrontEnd(LogMelSettings settings = {});
    ~LogMelFrontEnd();
    LogMelFrontEnd(const LogMelFrontEnd&) = delete;
    LogMelFrontEnd& operator=(const LogMelFrontEnd&) = delete;

    // Before the per-band normalisation.
    LogMelFeatures logMelSpectrogram(const std::vector<float>& samples) const;
    LogMelFeatures features(const std::vector<float>& samples) const;

    const LogMelSettings& settings() const { return m_settings; }
    std::size_t fftLength() const { return m_fftLength; }
    // The peak frequency of a band's triangle.
    double bandCentreFrequency(std::size_t band) const;

    static double hertzToMel(double hertz);
    static double melToHertz(double mel);

private:
    struct Plan;

    LogMelSettings m_settings;
    std::size_t m_fftLength;
    std::vector<float> m_window;
    // Filters band by band over the FFT's non-negative bins.
    std::vector<std::vector<float>> m_filters;
    std::vector<double> m_centres;
    std::unique_ptr<Plan> m_plan;
};

}  // namespace zorv::audio
