// The owner's computer a collaborator's window may show: an http address of
// the local network, written as an IPv4 literal with its port, as the LAN
// server's links and the discovery answer give it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talmor::host {

// "http://<a.b.c.d>:<port>" of an address whose host is a loop-back,
// private or link-local IPv4 literal and whose port is given; a "blob:"
// prefix is looked through. Anything else gives nothing.
std::optional<std::string> origine_poste_patron(std::string_view adresse);

}  // namespace talmor::host
