#include "listening/torch_transcription_backend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::audio {

namespace {

using LoadModel = ITranscriptionModel* (*)(const char* folder, std::string* error);

// How many folders above the program's own are searched for lib/zorvane: the
// installed program sits in prefix/bin, the built ones up to two folders below the
// build folder, which holds lib/zorvane too.
constexpr int kFoldersSearched = 4;

// The runner module: lib/zorvane/libzorv_voice_torch.so in the first folder above the
// program that has it. Loaded once, on the first model load (on the pipeline's
// thread), and never unloaded.
LoadModel moduleEntry() {
    static const LoadModel entry = []() -> LoadModel {
        std::vector<std::string> candidates;
        std::vector<char> self(4096);
        const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
        if (length > 0) {
            std::filesystem::path folder =
                std::filesystem::path(std::string(self.data(), std::size_t(length))).parent_path();
            for (int i = 0; i < kFoldersSearched && folder.has_parent_path(); ++i) {
                folder = folder.parent_path();
                candidates.push_back(
                    (folder / "lib" / "zorvane" / "libzorv_voice_torch.so").string());
            }
        }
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
