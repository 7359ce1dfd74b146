#pragma once
// A technician's computer one router away from the converters' subnet: the app host (10.1.0.1/24)
// and the remote subnet (10.2.0.0/24, its host at 10.2.0.2) meet at a router (10.1.0.254 and
// 10.2.0.254) that forwards unicast and, like almost every router, no multicast. Converters on
// the remote subnet get addresses of their own on its link (Hold).

#include <memory>
#include <string>

#include "tests/support/network_namespace.h"

namespace testsupport {

class RoutedSite {
public:
    static constexpr const char* kAppAddress = "10.1.0.1";
    static constexpr const char* kRemoteAddress = "10.2.0.2";
    static constexpr const char* kRemoteGateway = "10.2.0.254";

    RoutedSite();

    // Puts the address (without prefix) on the remote subnet's link, for a converter to answer at.
    void Hold(const std::string& address);

    NetworkNamespace& App() { return *m_app; }
    NetworkNamespace& Router() { return *m_router; }
    NetworkNamespace& Remote() { return *m_remote; }
    const std::string& AppLink() const { return m_appLink; }
    const std::string& RemoteLink() const { return m_remoteLink; }

private:
    std::unique_ptr<NetworkNamespace> m_app, m_router, m_remote;
    std::string m_appLink, m_remoteLink;
};

}  // namespace testsupport
