// The busy hub a board is generated for: its networks and own addresses, the
// echo areas it carries, the remote nodes that call it or that it polls (each
// with the addresses it announces and the mailer it names), and the QWK
// networks it exchanges mail with. Everything is drawn once from the seed;
// the logs then only pick from it.
#pragma once

#include <string>
#include <vector>

#include "rng.h"

namespace boardgen {

struct Network {
  std::string domain;       // fidonet
  std::vector<int> zones;   // zones its nodes live in
  std::string echo_prefix;  // FSX_ (empty for the first network)
  std::string hub_address;  // the hub's own zone:net/node in it
};

struct Node {
  int network = 0;        // index into Universe::networks (hub networks only)
  std::string address;    // zone:net/node
  std::string announced;  // the ADR list: address@domain separated by spaces
  std::string host, system, sysop, location, flags, mailer;
  bool secure = true;  // false: its sessions are unsecured
};

struct Echo {
  std::string name;
  int network = 0;
  std::vector<int> links;  // nodes the echo is exported to
};

struct Universe {
  std::string bbs_name, sysop;
  std::vector<Network> networks;  // the hub's own networks (echomail flows in them)
  std::vector<Node> nodes;
  std::vector<Echo> echoes;
  std::vector<std::vector<int>> echoes_of;  // per network, echo indexes by popularity
  std::vector<std::vector<int>> nodes_of;   // per network, node indexes by activity
  std::vector<std::string> qwk_networks;
  std::vector<std::string> exclude_echoes, exclude_networks;
  std::vector<int> polled;            // nodes the hub polls itself
  Zipf caller;                        // which node calls, over `nodes`
  std::vector<Zipf> echo_popularity;  // per network
};

// About 500 echo areas, 300 nodes, 1,000 announced addresses, 40 mailers.
Universe MakeUniverse(Rng& rng);

// A random IPv4 address from the documentation ranges.
std::string RandomIp(Rng& rng);

}  // namespace boardgen
