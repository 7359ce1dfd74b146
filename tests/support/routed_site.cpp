/*
 * Builds the routed site: each end host is linked to the router by a veth pair, the router
 * forwards, and each host's default route points at the router's address on its link.
 */
#include "tests/support/routed_site.h"

namespace testsupport {

RoutedSite::RoutedSite()
    : m_app(std::make_unique<NetworkNamespace>()),
      m_router(std::make_unique<NetworkNamespace>()),
      m_remote(std::make_unique<NetworkNamespace>()) {
    m_appLink = m_app->ConnectTo(*m_router, std::string(kAppAddress) + "/24", "10.1.0.254/24");
    m_remoteLink =
        m_remote->ConnectTo(*m_router, std::string(kRemoteAddress) + "/24", std::string(kRemoteGateway) + "/24");
    m_router->ForwardBetweenLinks();
    // Routes come after ConnectTo, because ip takes a gateway only on a subnet that is already
    // linked.
    m_app->IpInside({"route", "add", "default", "via", "10.1.0.254"});
    m_remote->IpInside({"route", "add", "default", "via", kRemoteGateway});
}

void RoutedSite::Hold(const std::string& address) {
    m_remote->IpInside({"addr", "add", address + "/24", "dev", m_remoteLink});
}

}  // namespace testsupport
