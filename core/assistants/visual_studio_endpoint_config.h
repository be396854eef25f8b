#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "model/model_json.h"

namespace zorv {

// The user's own visual service as named in the AI Studio sheet. Only stored,
// loaded and shown: nothing contacts the endpoint.
struct VisualStudioEndpointConfig {
    std::string endpointURL;
    std::string modelLabel;
    bool includeAnchorPhotoLock;

    // Empty endpoint, "Estudio Visual Local / BYOK", lock on.
    static VisualStudioEndpointConfig defaults();
    // The settings file in `dataFolder`; touches no file.
    static std::filesystem::path configURLIn(const std::filesystem::path& dataFolder);
    // The settings file in the data folder of `home` (resolvePlaces); touches no file.
    static std::filesystem::path defaultConfigURL(const std::filesystem::path& home);

    // The stored settings, or the complete defaults on any failure. Writes nothing.
    static VisualStudioEndpointConfig load(const std::filesystem::path& at);
    // Compact JSON in field order, "/" escaped; atomic; then owner-only, whose
    // failure is thrown too. Throws the file system's or the encoder's error.
    void save(const std::filesystem::path& to) const;

    // Texts compare as Unicode text (canonically equivalent forms are equal).
    bool operator==(const VisualStudioEndpointConfig& other) const;
};

nlohmann::ordered_json toJson(const VisualStudioEndpointConfig& config);
// Throws json::JsonDecodingError unless all three members are there with their
// types; other members are ignored.
template <>
VisualStudioEndpointConfig fromJson<VisualStudioEndpointConfig>(const nlohmann::json& value);

}  // namespace zorv
