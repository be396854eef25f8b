#include "assistants/visual_studio_endpoint_config.h"

#include "assistants/config_files.h"
#include "fs/atomic_write.h"
#include "fs/owner_only.h"
#include "fs/places.h"
#include "fs/read_whole_file.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "text/canonical_equivalence.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultModelLabel = "Estudio Visual Local / BYOK";

// The settings file is three members; anything deeper is not one.
constexpr int kMaxSettingsDepth = 16;
// Far past three members: a larger file, or something that is not a regular
// file (a FIFO would hold the caller, a device never end), gives the defaults.
constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw json::JsonDecodingError(std::string("missing member ") + key);
    return *it;
}

}  // namespace

VisualStudioEndpointConfig VisualStudioEndpointConfig::defaults() {
    return VisualStudioEndpointConfig{"", std::string(kDefaultModelLabel), true};
}

fs::path VisualStudioEndpointConfig::configURLIn(const fs::path& dataFolder) {
    return dataFolder / "visual_studio.json";
}

fs::path VisualStudioEndpointConfig::defaultConfigURL(const fs::path& home) {
    return configURLIn(resolvePlaces(home).dataFolder);
}

VisualStudioEndpointConfig VisualStudioEndpointConfig::load(const fs::path& at) {
    try {
        return fromJson<VisualStudioEndpointConfig>(
            json::parseJson(readRegularFile(at, kMaxSettingsBytes), kMaxSettingsDepth));
    } catch (const std::exception&) {
        // Never a mix of stored and default fields.
        return defaults();
    }
}

void VisualStudioEndpointConfig::save(const fs::path& to) const {
    // The data folder, when this is the first file kept there, is made as the
    // library makes it.
    if (to.has_parent_path()) createFoldersOwnerOnly(to.parent_path());
    const std::string bytes = json::writeCompact(toJson(*this));
    writeFileAtomically(to, bytes);
    // Unlike the assistants' files, a settings file that stays readable by
    // others is reported.
    restrictToOwnerReadWrite(to);
}

bool VisualStudioEndpointConfig::operator==(const VisualStudioEndpointConfig& other) const {
    return text::canonicallyEqual(endpointURL, other.endpointURL) &&
           text::canonicallyEqual(modelLabel, other.modelLabel) &&
           includeAnchorPhotoLock == other.includeAnchorPhotoLock;
}

nlohmann::ordered_json toJson(const VisualStudioEndpointConfig& config) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["endpointURL"] = config.endpointURL;
    object["modelLabel"] = config.modelLabel;
    object["includeAnchorPhotoLock"] = config.includeAnchorPhotoLock;
    return object;
}

template <>
VisualStudioEndpointConfig fromJson<VisualStudioEndpointConfig>(const nlohmann::json& value) {
    if (!value.is_object())
        throw json::JsonDecodingError("visual-studio settings are not an object");
    const nlohmann::json& endpoint = requiredMember(value, "endpointURL");
    const nlohmann::json& label = requiredMember(value, "modelLabel");
    const nlohmann::json& lock = requiredMember(value, "includeAnchorPhotoLock");
    if (!endpoint.is_string() || !label.is_string() || !lock.is_boolean()) {
        throw json::JsonDecodingError("visual-studio settings member of the wrong type");
    }
    return VisualStudioEndpointConfig{endpoint.get<std::string>(), label.get<std::string>(),
                                      lock.get<bool>()};
}

}  // namespace zorv
