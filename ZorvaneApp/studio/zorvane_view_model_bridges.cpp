/*
 * Runs the view model's links to what lies outside the library: the Visual Studio endpoint
 * settings, the agents' MCP connections and the 3D Room server, together with zoom and language.
 * Actions that can fail turn the exception into a message in the current language, show it as the
 * status banner and also return it; an empty optional means success.
 */
#include <algorithm>
#include <cmath>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "model/l10n.h"
#include "studio_errors.h"
#include "zorvane_view_model.h"

namespace zorv {

namespace {

// Keeps repeated zoom steps on exact hundredths, since 0.15 has no exact binary form and its error
// would otherwise build up in the stored scale.
double roundedToHundredths(double value) { return std::round(value * 100.0) / 100.0; }

}  // namespace

void ZorvaneViewModel::loadBridgeSettings() {
    setVisualStudioConfig(VisualStudioEndpointConfig::load(
        VisualStudioEndpointConfig::configURLIn(m_places.dataFolder)));
    refreshAgentStatuses();
}

void ZorvaneViewModel::refreshAgentStatuses() {
    setAgentStatuses(ZorvaneMCPAutoConfigurator::allStatuses(
        m_places.home, ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath()));
}

// The direction comes from the statuses last listed, not from a fresh look at the agent's files;
// an agent missing from the list counts as disconnected and is connected. The list is read again
// only after a success.
std::optional<std::string> ZorvaneViewModel::toggleAgentConnection(ZorvAIAgentKind agent) {
    const auto listed =
        std::find_if(m_agentStatuses.begin(), m_agentStatuses.end(),
                     [&](const ZorvAIAgentStatus& status) { return status.agent == agent; });
    const bool connected = listed != m_agentStatuses.end() && listed->isConnected;
    try {
        if (connected) {
            ZorvaneMCPAutoConfigurator::disconnect(agent, m_places.home);
        } else {
            ZorvaneMCPAutoConfigurator::connect(
                agent, m_places.home, ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath());
        }
    } catch (const std::exception& error) {
        std::string failure = describeError(error, m_language);
        setStatusBanner(failure);
        return failure;
    }
    refreshAgentStatuses();
    return std::nullopt;
}

std::optional<std::string> ZorvaneViewModel::saveVisualStudioConfig() {
    try {
        m_visualStudioConfig.save(VisualStudioEndpointConfig::configURLIn(m_places.dataFolder));
    } catch (const std::exception& error) {
        std::string failure = describeError(error, m_language);
        setStatusBanner(failure);
        return failure;
    }
    setStatusBanner(L10n::s("Configuración de Estudio IA guardada con protección privada.",
                            "AI Studio settings saved privately.", m_language));
    return std::nullopt;
}

std::optional<std::string> ZorvaneViewModel::toggleSpatialRoomServer() {
    // The server's own answer counts: it may have stopped without us.
    if (m_spatialServer->isRunning()) {
        m_spatialServer->stop();
        setSpatialServerRunning(false);
        setSpatialServerURL(std::string());
        return std::nullopt;
    }
    // Comes before the start, so the snapshot is current by the time the server is up.
    refreshSpatialSnapshot();
    try {
        std::string address = m_spatialServer->start(m_services.roomPort, m_spatialAllowLAN);
        setSpatialServerRunning(true);
        setSpatialServerURL(std::move(address));
    } catch (const std::exception&) {
        std::string failure = L10n::s("No se pudo encender la Sala 3D en este puerto.",
                                      "Could not start the 3D Room on this port.", m_language);
        setStatusBanner(failure);
        // The flag can still be true here if the server had stopped by itself, as the branch above
        // goes by isRunning() instead.
        if (m_spatialServerRunning) setSpatialServerRunning(false);
        return failure;
    }
    return std::nullopt;
}

void ZorvaneViewModel::shutdownBackgroundServices() {
    m_theaterEngine->stop();
    setIsTheaterPlaying(false);
    m_spatialServer->stop();
    setSpatialServerRunning(false);
}

void ZorvaneViewModel::zoomIn() {
    // The cap is applied after rounding, so the last step may be shorter: 1.90 + 0.15 gives 2.05,
    // stored as 2.0.
    setUiScale(std::min(2.0, roundedToHundredths(m_uiScale + 0.15)));
}

void ZorvaneViewModel::zoomOut() {
    // Steps down from 2.0 run 1.85, 1.70 and so on to 1.10; the next, 0.95, is held at 1.0.
    setUiScale(std::max(1.0, roundedToHundredths(m_uiScale - 0.15)));
}

void ZorvaneViewModel::resetZoom() { setUiScale(1.0); }

void ZorvaneViewModel::toggleLanguage() {
    setLanguage(m_language == AppLanguage::spanish ? AppLanguage::english : AppLanguage::spanish);
    // Must follow setLanguage, or the snapshot would be taken under the old language.
    refreshSpatialSnapshot();
}

}  // namespace zorv
