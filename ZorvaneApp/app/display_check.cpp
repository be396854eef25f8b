/*
 * Builds the two messages printed when no window can be opened, and keeps Qt's log messages in one
 * process-wide store while the application object is made. The environment and argument check
 * comes first and needs no Qt object; the guard then covers sessions that are named but do not
 * answer. Its constructor swaps in a handler that fills the store, and release() puts the earlier
 * handler back and replays what was stored. The handler is a plain function, so it and the guard
 * meet only through that store, under its mutex.
 */
#include "display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zorv::app {
namespace {

constexpr const char* kBatchHint =
    "the batch options --capture-evidence DIR and --render-veyra-clips DIR need no display";

// A variable set to an empty string counts as unset.
bool isSet(const std::function<const char*(const char*)>& getenv, const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0';
}

// What the guard holds while the application object is made.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
struct Held {
    std::mutex mutex;
    std::string line;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> messages;
};
Held& held() {
    static Held state;
    return state;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Held& state = held();
    std::lock_guard lock(state.mutex);
    // Qt aborts once a handler returns from a fatal message, so the process has to end in here.
    // _Exit runs no destructors or exit handlers, which also makes the lock still held harmless.
    if (type == QtFatalMsg) {
        // Only the platform's start can fail fatally here; the process has no state yet.
        std::fprintf(stderr, "%s\n", state.line.c_str());
        std::fflush(stderr);
        std::_Exit(2);
    }
    // The context's pointers may be null and need not outlive this call, so the text is copied and
    // null becomes an empty string.
    state.messages.push_back({type, context.file ? context.file : "",
                              context.function ? context.function : "",
                              context.category ? context.category : "", context.line, text});
}

}  // namespace

std::optional<std::string> missingDisplayMessage(
    const std::vector<std::string>& arguments,
    const std::function<const char*(const char*)>& getenv) {
    if (isSet(getenv, "DISPLAY") || isSet(getenv, "WAYLAND_DISPLAY") ||
        isSet(getenv, "QT_QPA_PLATFORM"))
        return std::nullopt;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Both spellings count, with the value as the next argument or after "=": "-platform
        // offscreen" and "--platform=offscreen" each let the start go on.
        if (argument == "-platform" || argument == "--platform" ||
            argument.rfind("-platform=", 0) == 0 || argument.rfind("--platform=", 0) == 0)
            return std::nullopt;
    }
    return std::string(
               "ZorvaneApp: no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is "
               "set (") +
           kBatchHint + ").";
}

std::string unreachableDisplayMessage(const std::function<const char*(const char*)>& getenv) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!isSet(getenv, name)) continue;
        // With DISPLAY=:5 and QT_QPA_PLATFORM=xcb the list reads "DISPLAY=:5,
        // QT_QPA_PLATFORM=xcb".
        named += (named.empty() ? "" : ", ") + std::string(name) + "=" + getenv(name);
    }
    return "ZorvaneApp: the graphical session cannot be reached" +
           (named.empty() ? std::string() : " (" + named + ")") + " (" + kBatchHint + ").";
}

PlatformStartGuard::PlatformStartGuard(std::string line) {
    Held& state = held();
    std::lock_guard lock(state.mutex);
    state.line = std::move(line);
    state.messages.clear();
    // Installed under the lock, so a message from another thread waits until the previous handler
    // is recorded.
    state.previous = qInstallMessageHandler(holdOrEnd);
}

PlatformStartGuard::~PlatformStartGuard() { release(); }

void PlatformStartGuard::release() {
    // Makes a second call do nothing, such as the destructor's after an explicit release().
    if (!m_holding) return;
    m_holding = false;
    Held& state = held();
    std::vector<HeldMessage> messages;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(state.mutex);
        messages.swap(state.messages);
        previous = state.previous;
        qInstallMessageHandler(previous);
    }
    // Replayed in arrival order and outside the lock, so the earlier handler never runs with the
    // mutex held.
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        if (previous) {
            previous(message.type, context, message.text);
        } else {
            qt_message_output(message.type, context, message.text);
        }
    }
}

}  // namespace zorv::app
