#include "listening/torch_transcription_backend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::audio {

namespace {

using LoadModel = ITranscriptionModel* (*)(const char* folder, std::string* error);

// The runner module: beside an installed program, else where this build put it. Loaded
// once, on the first model load (on the pipeline's thread), and never unloaded.
LoadModel moduleEntry() {
    static const LoadModel entry = []() -> LoadModel {
        std::vector<std::string> candidates;
        std::vector<char> self(4096);
        const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
        if (length > 0) {
            const std::filesystem::path executable(std::string(self.data(), std::size_t(length)));
            candidates.push_back(
                (executable.parent_path() / ".." / "lib" / "zorvane" / "libzorv_voice_torch.so")
                    .string());
        }
#ifdef ZORV_VOICE_TORCH_MODULE
        candidates.emplace_back(ZORV_VOICE_TORCH_MODULE);
#endif
        for (const std::string& path : candidates) {
            if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return reinterpret_cast<LoadModel>(
                    dlsym(handle, "zorvLoadTorchTranscriptionModel"));
            }
        }
        return nullptr;
    }();
    return entry;
}

}  // namespace

bool TorchTranscriptionBackend::isAvailable() {
#ifdef ZORV_WITH_TORCH
    return true;
#else
    return false;
#endif
}

std::unique_ptr<ITranscriptionModel> TorchTranscriptionBackend::loadModel(
    const std::filesystem::path& folder) {
    if (!isAvailable()) throw std::runtime_error("built without libtorch");
    const LoadModel load = moduleEntry();
    if (!load) throw std::runtime_error("the libtorch runner module is missing");
    std::string error;
    std::unique_ptr<ITranscriptionModel> model(load(folder.c_str(), &error));
    if (!model) throw std::runtime_error(error);
    return model;
}

std::shared_ptr<ITranscriptionBackend> makeDefaultTranscriptionBackend() {
    return std::make_shared<TorchTranscriptionBackend>();
}

}  // namespace zorv::audio
